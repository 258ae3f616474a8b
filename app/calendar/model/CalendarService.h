#pragma once

#include "calendar/model/CalendarAccessState.h"
#include "calendar/model/CalendarConnectionReader.h"
#include "calendar/model/CalendarEventSnapshot.h"
#include "calendar/model/CalendarOption.h"
#include "calendar/model/DelayedCall.h"
#include "calendar/model/SerialQueue.h"
#include "foundation/core/Calendar.h"
#include "foundation/core/Date.h"

#include <QFuture>
#include <QObject>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kavel {

class CalendarEventStore;
class Defaults;

// What the service takes from its surroundings. Empty members mean the running application's:
// the system clock, QTimer and a private serial queue for listings.
struct CalendarServiceEnvironment {
    // The wall clock; read only to throttle listings.
    std::function<Date()> now;
    DelayedCallScheduler scheduleDelayedCall;
    // Runs one listing off the GUI thread; listings must run one after the other.
    std::function<QFuture<std::vector<CalendarOption>>(std::function<std::vector<CalendarOption>()> listing)>
        runListing;
};

// The one connection of a work log to the system calendar store: the access the user granted,
// the calendar list, the one selected calendar (kept in the defaults) and the events of a day as
// snapshots. It also carries the status of the store's calendar import. It only reads the store.
// Lives on the GUI thread; every change signal fires only when the value really changed.
// Nothing is thrown: problems become `lastErrorMessage`, rendered when they arise.
class CalendarService final : public QObject {
    Q_OBJECT
public:
    using Environment = CalendarServiceEnvironment;

    static inline const QString selectionKey = QStringLiteral("selectedEventKitCalendarIdentifier");
    static inline const QString automaticallyConfirmKey = QStringLiteral("automaticallyConfirmCalendarEvents");
    // How long an access request may stay unanswered.
    static constexpr std::chrono::milliseconds accessRequestTimeout{12000};
    // The shortest time between two background listings.
    static constexpr double listingThrottleSeconds = 2.0;

    // Without `allowsSystemAccess` (or without a store) the service never touches the store or
    // the defaults; its creator sets the list, the selection and the flags directly. `defaults`
    // may be null: nothing persists. A given `connectionReader` stands in for the store's own
    // and lists synchronously; without one, listings run in the background over a fresh store.
    CalendarService(std::shared_ptr<CalendarEventStore> eventStore, Defaults* defaults, bool allowsSystemAccess,
                    std::optional<CalendarConnectionReader> connectionReader = std::nullopt,
                    Environment environment = {}, QObject* parent = nullptr);
    ~CalendarService() override;

    CalendarAccessState accessState() const { return m_accessState; }
    // Sorted by display title when listed; stored as given when set directly.
    const std::vector<CalendarOption>& availableCalendars() const { return m_availableCalendars; }
    const std::optional<QString>& selectedCalendarIdentifier() const { return m_selectedCalendarIdentifier; }
    bool isRequestingAccess() const { return m_isRequestingAccess; }
    const std::optional<QString>& lastErrorMessage() const { return m_lastErrorMessage; }
    std::int64_t lastImportCount() const { return m_lastImportCount; }
    const std::optional<Date>& lastImportDate() const { return m_lastImportDate; }
    bool automaticallyConfirmEvents() const { return m_automaticallyConfirmEvents; }
    bool isLoadingCalendars() const { return m_isLoadingCalendars; }
    // The loader's reason when a part of the program that reads calendars is missing or damaged,
    // as the last listing found; its calendars are then missing from the list.
    const std::optional<QString>& missingPart() const { return m_missingPart; }
    // Calendar files the last listing left unread for their size.
    const QStringList& tooLargeFiles() const { return m_tooLargeFiles; }
    // The listed calendar whose id is the selection; absent when nothing is selected or the
    // selected calendar is not listed.
    std::optional<CalendarOption> selectedCalendar() const;

    const std::shared_ptr<CalendarEventStore>& eventStore() const { return m_eventStore; }
    Defaults* defaults() const { return m_defaults; }
    bool allowsSystemAccess() const { return m_allowsSystemAccess; }
    bool usesSystemCalendarReader() const { return m_usesSystemCalendarReader; }

    // Written by the store after an import, and by creators of services without system access.
    void setAccessState(CalendarAccessState state);
    void setAvailableCalendars(std::vector<CalendarOption> calendars);
    void setSelectedCalendarIdentifier(std::optional<QString> identifier);
    void setLastErrorMessage(std::optional<QString> message);
    void setLastImportCount(std::int64_t count);
    void setLastImportDate(std::optional<Date> date);
    // The booking choice; a new value is kept in the defaults when system access is allowed.
    void setAutomaticallyConfirmEvents(bool value);

    // Re-reads the authorization. `reconnect` makes the store reload and lists without throttle.
    void refreshAuthorization(bool reconnect);
    // Starts (with a given reader: performs) a listing of the calendars.
    void refreshCalendars();
    // The list of calendars is about to be shown: calendars of every kind are listed from now on
    // (the calendar server's too, whose reader is otherwise opened only for a chosen calendar of
    // its own), and the next refresh lists anew.
    void listEveryCalendar();
    // Asks the user for full access. `completion` runs once on the GUI thread when the answer
    // came or the request timed out; a request made while one is running is ignored and its
    // completion never runs.
    void requestAccess(std::function<void()> completion);
    // Selects a calendar. With system access an unlisted identifier selects nothing unless
    // `keepUnavailable` (restoring a backup, taking over the practice selection).
    void selectCalendar(std::optional<QString> identifier, bool keepUnavailable);
    // The events of the selected calendar on the day of `day` in `calendar`, cancelled events
    // left out, by start. Absent (with the unreadable message) when the day cannot be read.
    std::optional<std::vector<CalendarEventSnapshot>> events(Date day, const Calendar& calendar);

Q_SIGNALS:
    void accessStateChanged();
    void availableCalendarsChanged();
    void selectedCalendarIdentifierChanged();
    void isRequestingAccessChanged();
    void lastErrorMessageChanged();
    void lastImportCountChanged();
    void lastImportDateChanged();
    void automaticallyConfirmEventsChanged();
    void isLoadingCalendarsChanged();
    void missingPartChanged();
    void tooLargeFilesChanged();

private:
    struct AccessAnswer {
        bool granted = false;
        std::optional<QString> errorDescription;
    };

    void setIsRequestingAccess(bool value);
    void setIsLoadingCalendars(bool value);
    void startBackgroundListing();
    void applyListing(std::uint64_t generation, const QFuture<std::vector<CalendarOption>>& listing);
    void receiveCalendars(std::vector<CalendarOption> calendars);
    void readListingNotes();
    void answerArrived(const QUuid& requestID, const AccessAnswer& answer, const std::function<void()>& completion);
    void accessRequestTimedOut(QUuid requestID, std::function<void()> completion);
    void finishAccessRequest(bool granted, const std::optional<QString>& errorDescription);
    CalendarAccessState readAuthorization() const;
    Date now() const;

    CalendarAccessState m_accessState = CalendarAccessState::notDetermined;
    std::vector<CalendarOption> m_availableCalendars;
    std::optional<QString> m_selectedCalendarIdentifier;
    bool m_isRequestingAccess = false;
    std::optional<QString> m_lastErrorMessage;
    std::int64_t m_lastImportCount = 0;
    std::optional<Date> m_lastImportDate;
    bool m_automaticallyConfirmEvents = false;
    std::shared_ptr<CalendarEventStore> m_eventStore;
    Defaults* m_defaults = nullptr;
    bool m_allowsSystemAccess = false;
    CalendarConnectionReader m_connectionReader;
    bool m_usesSystemCalendarReader = true;
    Environment m_environment;
    // The private serial queue of listings. A listing still running when the service goes
    // away finishes on its own; nothing waits for it.
    SerialQueue m_calendarReadQueue;
    bool m_isLoadingCalendars = false;
    std::optional<QString> m_missingPart;
    QStringList m_tooLargeFiles;
    std::uint64_t m_calendarReadGeneration = 0;
    std::optional<Date> m_lastCalendarRead;
    std::optional<QUuid> m_activeAccessRequestID;
    std::unique_ptr<DelayedCall> m_accessRequestTimeoutTask;
};

} // namespace kavel
