#pragma once

#include "calendar/model/CalendarEventStore.h"
#include "calendar/model/DelayedCall.h"

#include <QStringList>

#include <chrono>
#include <memory>
#include <optional>

class QObject;

namespace kavel {

class CalendarReader;

// What the system calendar store takes from its surroundings; empty members mean the running
// application's own.
struct SystemCalendarStoreEnvironment {
    // The folders below which calendar files are found; by default FileCalendarReader's.
    std::optional<QStringList> fileRoots;
    // Whether the desktop's calendar server is read besides the files.
    bool readsCalendarServer = true;
    // The module that reads it; empty: the program's.
    QString calendarServerModule{};
    // The module calendar texts are read through; empty: the program's.
    QString calendarFilesModule{};
    // Plans the settling of file changes and of change notices; QTimer by default.
    DelayedCallScheduler scheduleDelayedCall;
};

// The user's calendars on this system: calendar files and the desktop's calendar server,
// behind one store. Nothing asks for permission here, so access is always full. The calendar
// server's reader is a module of the program, opened when one of its calendars is read or asked
// about, or when every kind is to be listed; until then its calendars are not listed. Calendar
// files are read through the calendar format's module, opened at the first file to read.
class SystemCalendarStore final : public CalendarEventStore {
public:
    using Environment = SystemCalendarStoreEnvironment;

    // Change notices wait this long for the next one, so that a burst becomes one notice.
    static constexpr std::chrono::milliseconds noticeDelay{500};

    explicit SystemCalendarStore(Environment environment = {});
    ~SystemCalendarStore() override;

    CalendarAccessState authorizationStatus() const override { return CalendarAccessState::fullAccess; }
    void requestFullAccess(AccessAnswer answer) override;
    std::vector<CalendarStoreCalendar> calendars() const override;
    bool containsCalendar(const QString& identifier) const override;
    std::optional<std::vector<CalendarStoreEvent>> events(Date start, Date end, const QString& calendarIdentifier,
                                                          const Calendar& calendar) const override;
    void reset() override;
    void listEveryKind() override;
    std::optional<QString> missingPart() const override;
    QStringList tooLargeFiles() const override;
    std::unique_ptr<CalendarEventStore> makeStore() const override;
    void setChangeHandler(std::function<void()> handler) override;

private:
    struct Readers;

    SystemCalendarStore(std::shared_ptr<Readers> readers, DelayedCallScheduler schedule);
    const CalendarReader* readerOf(const QString& identifier) const;
    void noticeArrived();

    std::shared_ptr<Readers> m_readers;
    DelayedCallScheduler m_schedule;
    std::function<void()> m_handler;
    std::unique_ptr<DelayedCall> m_pendingNotice;
    // Receives the readers' notices on this store's thread while a handler is set.
    std::unique_ptr<QObject> m_listener;
};

} // namespace kavel
