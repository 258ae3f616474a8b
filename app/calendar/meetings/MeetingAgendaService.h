#pragma once

#include "calendar/model/CalendarEventSnapshot.h"
#include "calendar/model/MeetingStartAction.h"
#include "calendar/model/MeetingStartEngine.h"
#include "foundation/core/Calendar.h"
#include "foundation/core/Date.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kavel {

class CalendarService;
class Defaults;
class NotificationCenter;
struct TimeBlock;

// What the agenda takes from the running system. Empty members mean the real ones.
struct MeetingAgendaEnvironment {
    std::function<Date()> clock;
    // The system's current calendar (its zone defines today), read afresh at each use.
    std::function<Calendar()> currentCalendar;
    // The events of the day of an instant; none when the calendar could not be read. Empty: the
    // calendar service's events of the selected calendar.
    std::function<std::optional<std::vector<CalendarEventSnapshot>>(Date)> readEvents;
    // Hands a link to the system's opener; answers once whether it was handed over.
    std::function<void(const QUrl&, std::function<void(bool handedOver)>)> openURL;
    // Where meeting-start notifications go; null: nowhere (they are never allowed).
    NotificationCenter* notifications = nullptr;
    std::function<void()> playSound;
};

// Today's events of the selected calendar for the menu bar and the meeting starts, and the
// settings of both. Reads the day through the calendar service at most once a minute unless
// told to; the cache belongs to one calendar, day and zone and counts only while access lasts.
// At a meeting's start it does what the user chose: nothing, a notification, opening the
// meeting's link, or a sound. Lives on the GUI thread; change signals fire on real changes.
class MeetingAgendaService final : public QObject {
    Q_OBJECT
public:
    static inline const QString showsTitlesKey = QStringLiteral("showCalendarTitlesInMenuBar");
    static inline const QString uses24HourTimeKey = QStringLiteral("menuBarUses24HourTime");
    static inline const QString displayModeKey = QStringLiteral("menuBarDisplayMode");
    static inline const QString rotationSecondsKey = QStringLiteral("menuBarRotationSeconds");
    static inline const QString showsDailyFactsKey = QStringLiteral("menuBarShowsDailyFacts");
    static inline const QString startActionKey = QStringLiteral("meetingStartAction");
    static inline const QString automaticLeadMinutesKey = QStringLiteral("meetingAutomaticLeadMinutes");
    static constexpr double readIntervalSeconds = 60;

    enum class Property {
        now, isStale, actionMessage, notificationHint, startAction, automaticLeadMinutes, showsTitles,
        uses24HourTime, menuBarDisplayMode, menuBarRotationSeconds, showsDailyFacts, events,
    };
    Q_ENUM(Property)

    // `defaults` null: every setting takes its default and nothing is written.
    MeetingAgendaService(std::shared_ptr<CalendarService> connection, Defaults* defaults,
                         MeetingAgendaEnvironment environment = {}, QObject* parent = nullptr);
    ~MeetingAgendaService() override;

    // Brings `now` up to date and reads the day when due. `busy` forbids reading.
    void refresh(bool busy, bool force);
    // Makes the next refresh read.
    void invalidate();
    // Today's events: not declined, not empty, touching today; first of equal occurrences; by
    // start, then occurrence key.
    std::vector<CalendarEventSnapshot> todayEvents() const;
    QString formatTime(Date instant, bool hoursOnly) const;

    // The calendar service the agenda reads through.
    const std::shared_ptr<CalendarService>& connection() const { return m_connection; }
    Date now() const { return m_now; }
    bool isStale() const { return m_isStale; }
    const std::optional<QString>& actionMessage() const { return m_actionMessage; }
    // Why meeting starts do not reach the user as notifications, in the current interface language.
    std::optional<QString> notificationHint() const;

    MeetingStartAction startAction() const { return m_startAction; }
    void setStartAction(MeetingStartAction action);
    std::int64_t automaticLeadMinutes() const { return m_automaticLeadMinutes; }
    void setAutomaticLeadMinutes(std::int64_t minutes);
    bool showsTitles() const { return m_showsTitles; }
    void setShowsTitles(bool value);
    bool uses24HourTime() const { return m_uses24HourTime; }
    void setUses24HourTime(bool value);
    MenuBarDisplayMode menuBarDisplayMode() const { return m_menuBarDisplayMode; }
    void setMenuBarDisplayMode(MenuBarDisplayMode mode);
    std::int64_t menuBarRotationSeconds() const { return m_rotationSecondsValue; }
    void setMenuBarRotationSeconds(std::int64_t seconds);
    bool showsDailyFacts() const { return m_showsDailyFacts; }
    void setShowsDailyFacts(bool value);

    // --- Meeting starts
    // One check of the heartbeat, after its refresh.
    void processMeetingStarts();
    // Nothing that started before now may fire.
    void resetStartClock();
    // Sets the action; the notification and automatic actions ask for permission to notify.
    void changeStartAction(MeetingStartAction action);
    // While the hint says notifications are not allowed, asks again and takes the hint back
    // when they are: the notification server may have started since. Runs when the meeting
    // settings show and when a server appears on the bus.
    void reviewNotificationHint();
    // Opens the meeting of a freshly read copy of `event`; `done` (optional) tells whether its link
    // was handed over, once the opener has answered.
    void join(const CalendarEventSnapshot& event, std::function<void(bool handedOver)> done = {});
    // Opens a recognised meeting link from the note of a block of today (the day of the clock),
    // without reading the calendar; `done` as for join.
    void joinLocalBlock(const TimeBlock& block, Date day, std::function<void(bool handedOver)> done = {});

    const MeetingStartEngine& startEngine() const { return m_startEngine; }

Q_SIGNALS:
    void changed(kavel::MeetingAgendaService::Property property);

private:
    Date clock() const;
    Calendar currentCalendar() const;
    bool canRead() const;
    std::vector<CalendarEventSnapshot> validEvents() const;
    void loadSettings();
    template <typename T>
    void assign(T& member, T value, Property property);
    void setActionMessage(std::optional<QString> message);
    // What the notification hint is about. Kept as such, not as text: a refusal stays one, and
    // reads in the new language, after the interface language changed.
    enum class NotificationHint { notAllowed, notShown };
    void setNotificationHint(std::optional<NotificationHint> hint);
    // Opens a link and reports the outcome as the action message.
    void openLink(const QUrl& url, const QString& service, std::function<void(bool)> done);
    void notifyMeeting(bool opened);

    std::shared_ptr<CalendarService> m_connection;
    Defaults* m_defaults = nullptr;
    MeetingAgendaEnvironment m_environment;
    std::vector<CalendarEventSnapshot> m_cachedEvents;
    std::optional<QString> m_cachedSource;
    std::optional<Date> m_cachedDay;
    std::optional<QString> m_cachedZone;
    std::optional<Date> m_lastRead;
    bool m_invalidated = true;
    Date m_now;
    bool m_isStale = false;
    std::optional<QString> m_actionMessage;
    MeetingStartEngine m_startEngine;
    MeetingStartAction m_startAction = MeetingStartAction::none;
    std::optional<NotificationHint> m_notificationHint;
    std::int64_t m_automaticLeadMinutes = 0;
    bool m_showsTitles = true;
    bool m_uses24HourTime = true;
    MenuBarDisplayMode m_menuBarDisplayMode = MenuBarDisplayMode::smart;
    std::int64_t m_rotationSecondsValue = 15;
    bool m_showsDailyFacts = true;
    // Owned when the environment gave no opener.
    std::unique_ptr<QObject> m_ownOpener;
};

} // namespace kavel
