#pragma once

#include "foundation/core/Calendar.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace kavel {

class CalendarService;
class MeetingAgendaService;
class WorklogStore;

// The one line the tray shows for the application: a pending reminder, the companion's live
// session, the practice mode, or the status the user chose (activity, facts of the day, next
// meeting, the name). It follows the store, the agenda (whose `now` moves the rotation) and the
// language; nothing reads the clock.
class LaunchAwareMenuLabel final : public QObject {
    Q_OBJECT
public:
    // `currentCalendar` empty: the system's calendar, read at each evaluation.
    LaunchAwareMenuLabel(WorklogStore& store, MeetingAgendaService& meetings, std::shared_ptr<CalendarService> calendars,
                         std::function<Calendar()> currentCalendar = {}, QObject* parent = nullptr);

    const QString& text() const { return m_text; }
    const std::optional<QString>& reminderStatus() const { return m_reminderStatus; }

    // Works the text out again now; the signals fire only on a change.
    void update();

Q_SIGNALS:
    void textChanged(const QString& text);
    void reminderStatusChanged();

private:
    // Follows the clock of the companion linked to the store, while one is.
    void followCompanion();
    QString evaluate() const;
    QString status() const;

    WorklogStore& m_store;
    MeetingAgendaService& m_meetings;
    std::shared_ptr<CalendarService> m_calendars;
    std::function<Calendar()> m_currentCalendar;
    QString m_text;
    std::optional<QString> m_reminderStatus;
    QMetaObject::Connection m_companionNow;
};

} // namespace kavel
