/*
 * Keeps the access state, the calendar list and the one selection in step, and reads a day's
 * events from the store. An access change passes through refreshAuthorization, which either lists
 * the calendars or empties the list. A listing, immediate or in the background, ends in
 * receiveCalendars, which sorts, publishes and checks the selection. Answers can arrive late, so
 * each background listing carries a generation number and each access request a UUID, and an
 * answer is weighed against the current one before it changes anything. Both kinds return through
 * a QFutureWatcher, which brings them back to the service's thread.
 */
#include "calendar/model/CalendarService.h"

#include "calendar/model/CalendarEventStore.h"
#include "foundation/l10n/AppLocalization.h"
#include "foundation/l10n/Defaults.h"

#include <QCollator>
#include <QDateTime>
#include <QFutureWatcher>
#include <QPromise>

#include <algorithm>
#include <atomic>

namespace kavel {

namespace {

// Tells the caller whether the field really changed, so that its signal fires only then. Both
// arguments deduce T and must therefore have exactly the same type.
template <typename T>
bool assign(T& field, T value)
{
    if (field == value)
        return false;
    field = std::move(value);
    return true;
}

} // namespace

// The initializers run in the order the members are declared. m_eventStore comes before
// m_allowsSystemAccess there, so the null test sees the stored pointer; swapping the declarations
// would break it.
CalendarService::CalendarService(std::shared_ptr<CalendarEventStore> eventStore, Defaults* defaults,
                                 bool allowsSystemAccess, std::optional<CalendarConnectionReader> connectionReader,
                                 Environment environment, QObject* parent)
    : QObject(parent), m_eventStore(std::move(eventStore)), m_defaults(defaults),
      // Without a store there is nothing to access: such a service behaves like one without
      // system access instead of failing on first use.
      m_allowsSystemAccess(allowsSystemAccess && m_eventStore != nullptr),
      m_usesSystemCalendarReader(!connectionReader.has_value()), m_environment(std::move(environment))
{
    // The store is read from the member, because the parameter has been moved from. With neither a
    // reader nor a store the reader stays default-constructed, which is one reason why its members
    // are tested before they are called.
    if (connectionReader)
        m_connectionReader = std::move(*connectionReader);
    else if (m_eventStore)
        m_connectionReader = CalendarConnectionReader::overStore(m_eventStore);

    // From here on the defaults are read. Without access the selection stays empty and automatic
    // confirmation stays false.
    if (!m_allowsSystemAccess)
        return;
    if (m_defaults) {
        m_selectedCalendarIdentifier = m_defaults->stringValue(selectionKey);
        // A value that was never saved counts as true; only a stored false turns confirmation off.
        m_automaticallyConfirmEvents = m_defaults->boolValue(automaticallyConfirmKey).value_or(true);
    } else {
        m_automaticallyConfirmEvents = true;
    }
    // Comes after the selection is loaded: a given reader lists at once, inside this constructor,
    // and receiveCalendars then compares the list with the selection.
    m_accessState = readAuthorization();
    if (m_accessState == CalendarAccessState::fullAccess)
        refreshCalendars();
}

CalendarService::~CalendarService() = default;

// Returns a copy, so the result outlives a later replacement of the list.
std::optional<CalendarOption> CalendarService::selectedCalendar() const
{
    if (!m_selectedCalendarIdentifier)
        return std::nullopt;
    for (const CalendarOption& option : m_availableCalendars) {
        if (option.id == *m_selectedCalendarIdentifier)
            return option;
    }
    return std::nullopt;
}

void CalendarService::setAccessState(CalendarAccessState state)
{
    if (assign(m_accessState, state))
        Q_EMIT accessStateChanged();
}

// The comparison covers order as well as content: the same calendars in another order count as a
// change.
void CalendarService::setAvailableCalendars(std::vector<CalendarOption> calendars)
{
    if (assign(m_availableCalendars, std::move(calendars)))
        Q_EMIT availableCalendarsChanged();
}

void CalendarService::setSelectedCalendarIdentifier(std::optional<QString> identifier)
{
    if (assign(m_selectedCalendarIdentifier, std::move(identifier)))
        Q_EMIT selectedCalendarIdentifierChanged();
}

void CalendarService::setLastErrorMessage(std::optional<QString> message)
{
    if (assign(m_lastErrorMessage, std::move(message)))
        Q_EMIT lastErrorMessageChanged();
}

void CalendarService::setLastImportCount(std::int64_t count)
{
    if (assign(m_lastImportCount, count))
        Q_EMIT lastImportCountChanged();
}

void CalendarService::setLastImportDate(std::optional<Date> date)
{
    if (assign(m_lastImportDate, date))
        Q_EMIT lastImportDateChanged();
}

void CalendarService::setAutomaticallyConfirmEvents(bool value)
{
    // An unchanged value ends here and is not saved, so a true that came from the missing key
    // stays unsaved until the choice really changes.
    if (!assign(m_automaticallyConfirmEvents, value))
        return;
    // Saved before the signal, so a receiver that reads the defaults already finds the new value.
    if (m_allowsSystemAccess && m_defaults)
        m_defaults->setBool(automaticallyConfirmKey, value);
    Q_EMIT automaticallyConfirmEventsChanged();
}

void CalendarService::setIsRequestingAccess(bool value)
{
    if (assign(m_isRequestingAccess, value))
        Q_EMIT isRequestingAccessChanged();
}

void CalendarService::setIsLoadingCalendars(bool value)
{
    if (assign(m_isLoadingCalendars, value))
        Q_EMIT isLoadingCalendarsChanged();
}

CalendarAccessState CalendarService::readAuthorization() const
{
    // A reader without this member knows of no decision.
    return m_connectionReader.authorization ? m_connectionReader.authorization() : CalendarAccessState::notDetermined;
}

Date CalendarService::now() const
{
    if (m_environment.now)
        return m_environment.now();
    return Date::fromDateTime(QDateTime::currentDateTimeUtc());
}

void CalendarService::refreshAuthorization(bool reconnect)
{
    if (!m_allowsSystemAccess)
        return;
    // Remembered before the setter overwrites it, to tell newly granted access from access that
    // was there all along.
    const CalendarAccessState previous = m_accessState;
    setAccessState(readAuthorization());
    if (m_accessState == CalendarAccessState::fullAccess) {
        // New access or an explicit reconnect resets the reader and lifts the throttle. With full
        // access before and after and `reconnect` false, both stay as they are.
        if (previous != CalendarAccessState::fullAccess || reconnect) {
            if (m_connectionReader.reset)
                m_connectionReader.reset();
            m_lastCalendarRead.reset();
        }
        // Cleared before listing: an immediate listing may report that the selected calendar is
        // unavailable, and clearing afterwards would wipe that message.
        setLastErrorMessage(std::nullopt);
        refreshCalendars();
        return;
    }
    // A listing still in flight must not bring the calendars back.
    ++m_calendarReadGeneration;
    // The outdated listing will return from applyListing without touching this flag. Left set, it
    // would block every later background listing.
    setIsLoadingCalendars(false);
    setAvailableCalendars({});
}

void CalendarService::refreshCalendars()
{
    if (!m_allowsSystemAccess)
        return;
    if (m_accessState != CalendarAccessState::fullAccess) {
        setAvailableCalendars({});
        return;
    }
    // A given reader answers on the spot, so neither the loading flag nor the throttle applies to
    // it.
    if (!m_usesSystemCalendarReader) {
        receiveCalendars(m_connectionReader.calendars ? m_connectionReader.calendars() : std::vector<CalendarOption>{});
        return;
    }
    // A refresh during a running listing is dropped, not queued.
    if (m_isLoadingCalendars)
        return;
    // A last listing "in the future" (the clock was set back) also holds the next one back.
    if (m_lastCalendarRead && now().secondsSince(*m_lastCalendarRead) < listingThrottleSeconds)
        return;
    startBackgroundListing();
}

void CalendarService::listEveryCalendar()
{
    if (!m_allowsSystemAccess || !m_eventStore)
        return;
    m_eventStore->listEveryKind();
    // No listing starts here; clearing the time only keeps the throttle from holding back the next
    // refresh.
    m_lastCalendarRead.reset();
    readListingNotes();
}

// A reader without one of these members yields an empty note, which also clears what an earlier
// listing left behind.
void CalendarService::readListingNotes()
{
    std::optional<QString> missing = m_connectionReader.missingPart ? m_connectionReader.missingPart() : std::nullopt;
    if (assign(m_missingPart, std::move(missing)))
        Q_EMIT missingPartChanged();
    QStringList tooLarge = m_connectionReader.tooLargeFiles ? m_connectionReader.tooLargeFiles() : QStringList();
    if (assign(m_tooLargeFiles, std::move(tooLarge)))
        Q_EMIT tooLargeFilesChanged();
}

void CalendarService::startBackgroundListing()
{
    setIsLoadingCalendars(true);
    // Makes every earlier listing outdated. If this one gets 5 and access is withdrawn meanwhile,
    // the counter moves to 6 and applyListing discards the answer carrying 5.
    const std::uint64_t generation = ++m_calendarReadGeneration;

    // The service's own store stays on the GUI thread; the worker reads through a fresh one.
    std::function<std::vector<CalendarOption>()> listing = [store = m_eventStore] {
        // The captured shared pointer keeps the store alive even if the service is gone by now.
        // Getting no fresh store counts as an empty listing, not as a failed one.
        const std::unique_ptr<CalendarEventStore> fresh = store->makeStore();
        return fresh ? CalendarConnectionReader::optionsOf(*fresh) : std::vector<CalendarOption>{};
    };
    QFuture<std::vector<CalendarOption>> future;
    if (m_environment.runListing) {
        future = m_environment.runListing(std::move(listing));
    } else {
        // QPromise can only be moved; sharing it lets the queued closure be copied.
        auto promise = std::make_shared<QPromise<std::vector<CalendarOption>>>();
        promise->start();
        future = promise->future();
        m_calendarReadQueue.async([promise, listing = std::move(listing)] {
            // A listing that throws ends without a result, like one its runner dropped.
            try {
                promise->addResult(listing());
            } catch (...) {
            }
            // Reached with or without a result, so the watcher reports either way and applyListing
            // can clear the loading flag.
            promise->finish();
        });
    }

    // The watcher is a child of the service: a service destroyed meanwhile takes the answer with it.
    auto* watcher = new QFutureWatcher<std::vector<CalendarOption>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation] {
        watcher->deleteLater();
        applyListing(generation, watcher->future());
    });
    // Set only after connecting, as Qt asks, so that the end of a quick listing is not missed.
    watcher->setFuture(future);
}

void CalendarService::applyListing(std::uint64_t generation, const QFuture<std::vector<CalendarOption>>& listing)
{
    // An outdated answer leaves even the loading flag alone, since that may belong to a newer
    // listing.
    if (generation != m_calendarReadGeneration)
        return;
    setIsLoadingCalendars(false);
    // A listing that failed (or was dropped by its runner) changes nothing but lets the next one start.
    if (listing.isCanceled() || listing.resultCount() == 0)
        return;
    // The throttle counts from the end of a successful listing. With one finished at second 10, a
    // refresh at 11.5 is held back (1.5 < 2) and one at 12 goes ahead. A failed listing leaves the
    // earlier time standing.
    m_lastCalendarRead = now();
    // setAccessState can change the state without raising the generation, so the access is checked
    // again here.
    if (m_accessState == CalendarAccessState::fullAccess)
        receiveCalendars(listing.result());
}

void CalendarService::receiveCalendars(std::vector<CalendarOption> calendars)
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Sorts as the user reads the titles, by locale and without regard to case. Entries that
    // compare equal keep the reader's order.
    std::stable_sort(calendars.begin(), calendars.end(), [&collator](const CalendarOption& a, const CalendarOption& b) {
        return collator.compare(a.displayTitle(), b.displayTitle()) < 0;
    });
    setAvailableCalendars(std::move(calendars));
    readListingNotes();
    // Must follow the new list, because selectedCalendar searches it. The selection itself is
    // kept, so it works again once the calendar is listed.
    if (m_selectedCalendarIdentifier && !selectedCalendar()) {
        setLastErrorMessage(
            l10n(u"Der ausgewählte Kalender ist momentan nicht verfügbar. Vorhandene Einträge bleiben erhalten."));
    }
}

void CalendarService::requestAccess(std::function<void()> completion)
{
    if (!m_allowsSystemAccess) {
        if (completion)
            completion();
        return;
    }
    if (m_isRequestingAccess)
        return;
    setIsRequestingAccess(true);
    setLastErrorMessage(std::nullopt);
    // Identifies this request to both the answer and the watchdog; whichever comes first clears
    // the active ID, and the other then finds no match.
    const QUuid requestID = QUuid::createUuid();
    m_activeAccessRequestID = requestID;
    m_accessRequestTimeoutTask.reset();

    // The store may answer on any thread, even before requestFullAccess returns, and must answer
    // only once; the promise carries the first answer to the GUI thread.
    struct Pending {
        QPromise<AccessAnswer> promise;
        std::atomic<bool> answered = false;
    };
    auto pending = std::make_shared<Pending>();
    pending->promise.start();
    auto* watcher = new QFutureWatcher<AccessAnswer>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, requestID, completion] {
        watcher->deleteLater();
        const QFuture<AccessAnswer> future = watcher->future();
        // A store that dropped the request without answering leaves it to the watchdog.
        if (future.isCanceled() || future.resultCount() == 0)
            return;
        answerArrived(requestID, future.result(), completion);
    });
    watcher->setFuture(pending->promise.future());

    // The callback holds only the shared promise and not the service, so an answer may still
    // arrive after the service is destroyed.
    m_eventStore->requestFullAccess([pending](bool granted, std::optional<QString> errorDescription) {
        // exchange returns the previous value: the first caller gets false and goes on, while
        // later ones get true, even when two threads call at once.
        if (pending->answered.exchange(true))
            return;
        pending->promise.addResult(AccessAnswer{granted, std::move(errorDescription)});
        pending->promise.finish();
    });

    const auto schedule = m_environment.scheduleDelayedCall ? m_environment.scheduleDelayedCall : scheduleOnQtTimer;
    // Resetting this handle releases the watchdog, which is how an answer in time calls it off.
    m_accessRequestTimeoutTask = schedule(accessRequestTimeout, [this, requestID, completion] {
        accessRequestTimedOut(requestID, completion);
    });
}

void CalendarService::answerArrived(const QUuid& requestID, const AccessAnswer& answer,
                                    const std::function<void()>& completion)
{
    // Three cases: the current request is finished normally; after a timeout only the access is
    // taken over, and the completion is not run again; while a newer request is active, the old
    // answer is dropped. If the user allows access 20 seconds after asking, the watchdog has long
    // fired at 12, and the second case lists the calendars.
    if (m_activeAccessRequestID == requestID) {
        finishAccessRequest(answer.granted, answer.errorDescription);
        if (completion)
            completion();
    } else if (!m_activeAccessRequestID) {
        // The watchdog already answered the caller; only take over what the user decided.
        refreshAuthorization(answer.granted);
    }
}

// Takes its arguments by value: releasing the watchdog below destroys the call that runs this.
void CalendarService::accessRequestTimedOut(QUuid requestID, std::function<void()> completion)
{
    // True when the request was already answered or a newer one has taken its place.
    if (m_activeAccessRequestID != requestID)
        return;
    m_activeAccessRequestID.reset();
    setIsRequestingAccess(false);
    m_accessRequestTimeoutTask.reset();
    // The authorization is read again because access may have been granted without an answer
    // reaching the service. In that case no timeout message is set.
    refreshAuthorization(false);
    if (m_accessState != CalendarAccessState::fullAccess) {
        setLastErrorMessage(l10n(u"macOS hat die Anfrage nicht abgeschlossen. Bitte versuche es erneut oder erlaube "
                                 u"KavelWorklog unter Datenschutz & Sicherheit → Kalender."));
    }
    if (completion)
        completion();
}

void CalendarService::finishAccessRequest(bool granted, const std::optional<QString>& errorDescription)
{
    m_activeAccessRequestID.reset();
    m_accessRequestTimeoutTask.reset();
    setIsRequestingAccess(false);
    // Comes before the messages below, since it clears lastErrorMessage under full access. A
    // granted answer also forces a reconnect when the state already was full access.
    refreshAuthorization(granted);
    if (errorDescription)
        setLastErrorMessage(*errorDescription);
    else if (!granted)
        setLastErrorMessage(l10n(u"Der Kalenderzugriff wurde nicht erlaubt."));
}

void CalendarService::selectCalendar(std::optional<QString> identifier, bool keepUnavailable)
{
    // Without system access the identifier is taken as given, listed or not, and nothing is saved.
    if (!m_allowsSystemAccess) {
        setSelectedCalendarIdentifier(std::move(identifier));
        return;
    }
    if (identifier && !keepUnavailable) {
        // With "a" and "b" listed, choosing "c" clears the selection and its saved value; with
        // `keepUnavailable`, "c" is selected and saved.
        const bool listed = std::any_of(m_availableCalendars.begin(), m_availableCalendars.end(),
                                        [&identifier](const CalendarOption& o) { return o.id == *identifier; });
        if (!listed)
            identifier.reset();
    }
    // Copied rather than moved, because the identifier is still needed for the defaults below.
    setSelectedCalendarIdentifier(identifier);
    if (m_defaults) {
        if (identifier)
            m_defaults->setString(selectionKey, *identifier);
        else
            m_defaults->remove(selectionKey);
    }
}

std::optional<std::vector<CalendarEventSnapshot>> CalendarService::events(Date day, const Calendar& calendar)
{
    // The one absent result that sets no message.
    if (!m_allowsSystemAccess)
        return std::nullopt;
    const auto unreadable = [this] {
        setLastErrorMessage(l10n(u"Der Kalender ist momentan nicht lesbar. Vorhandene Einträge bleiben erhalten."));
        return std::nullopt;
    };
    // The order matters: the selection must be known to exist before it is dereferenced for the
    // store.
    if (m_accessState != CalendarAccessState::fullAccess || !m_selectedCalendarIdentifier ||
        !m_eventStore->containsCalendar(*m_selectedCalendarIdentifier))
        return unreadable();

    // One calendar day: from its start to the next day's start (23 or 25 hours across a
    // daylight-saving change). Not the same clock time a day later: where the clocks skip
    // midnight the day starts at 01:00, and that would reach an hour into the next day. A day
    // without an end is no empty day: an empty list would drop the day's calendar copies.
    const QDate date = calendar.localDate(day);
    const QDate next = date.addDays(1);
    if (!date.isValid() || !next.isValid())
        return unreadable();
    const Date start = calendar.startOfDay(date);
    // Also the start of the following day's range, so consecutive days meet without gap or
    // overlap.
    const Date end = calendar.startOfDay(next);
    if (!end.isFinite() || !(end > start))
        return unreadable();

    const std::optional<std::vector<CalendarStoreEvent>> events =
        m_eventStore->events(start, end, *m_selectedCalendarIdentifier, calendar);
    // An absent list means the read failed. An empty one is a valid answer and is returned as a
    // day without events.
    if (!events)
        return unreadable();
    std::vector<CalendarEventSnapshot> snapshots;
    for (const CalendarStoreEvent& event : *events) {
        if (event.status == CalendarEventStatus::cancelled)
            continue;
        snapshots.push_back(CalendarEventSnapshot::fromStoreEvent(event));
    }
    // Events that start at the same moment keep the store's order.
    std::stable_sort(snapshots.begin(), snapshots.end(),
                     [](const CalendarEventSnapshot& a, const CalendarEventSnapshot& b) { return a.startDate < b.startDate; });
    return snapshots;
}

} // namespace kavel
