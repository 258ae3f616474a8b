/*
 * Drives CalendarService over a fake event store and checks its access requests, calendar
 * listings, selection and reading of a day's events. The fixture holds the store, the defaults,
 * the clock and the waiting listings and timers, so in most tests nothing moves until the test
 * moves it. A listing takes two steps: listings.runNext() does the work and deliver() brings the
 * posted result to the service, which counts as loading until then. Answers to access requests
 * take the same way through store->answer() and deliver(). Two tests use the real worker threads
 * instead, and the derived fixture adds events at Berlin wall-clock times.
 */
#include "calendar/model/CalendarService.h"

#include "calendar/model/CalendarEventStore.h"
#include "calendar/model/CalendarTestDoubles.h"
#include "support/TestSupport.h"
#include "foundation/l10n/AppLocalization.h"
#include "foundation/l10n/Defaults.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QThread>
#include <QThreadPool>
#include <QTimeZone>

#include <condition_variable>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using test::CalendarStoreData;
using test::FakeCalendarEventStore;
using test::ManualDelayedCalls;
using test::ManualListingRunner;

// A fixed zone, so the expected day boundaries do not depend on the machine's own time zone.
const QTimeZone berlin(QByteArrayLiteral("Europe/Berlin"));

// A function and not a constant, because l10n() gives the text in the language current at the
// call.
QString unreadableMessage()
{
    return l10n(u"Der Kalender ist momentan nicht lesbar. Vorhandene Einträge bleiben erhalten.");
}

QString unavailableMessage()
{
    return l10n(u"Der ausgewählte Kalender ist momentan nicht verfügbar. Vorhandene Einträge bleiben erhalten.");
}

QString timeoutMessage()
{
    return l10n(u"macOS hat die Anfrage nicht abgeschlossen. Bitte versuche es erneut oder erlaube KavelWorklog unter "
                u"Datenschutz & Sicherheit → Kalender.");
}

// Keeps the order of the list, so comparing identifiers checks the sorting as well as the content.
QStringList ids(const std::vector<CalendarOption>& options)
{
    QStringList out;
    for (const CalendarOption& o : options)
        out << o.id;
    return out;
}

QStringList ids(const std::vector<CalendarEventSnapshot>& events)
{
    QStringList out;
    for (const CalendarEventSnapshot& e : events)
        out << e.identifier;
    return out;
}

// Delivers what worker threads and answers posted to the GUI thread.
void deliver()
{
    // Neither call waits for work that is still to come. Whatever is expected must have been
    // posted before, by running the listing, giving the answer or joining the thread that gave it.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// A service over a fake store, with the listing worker, the watchdog timer and the clock in the
// test's hands.
class CalendarServiceTest : public testing::Test {
protected:
    CalendarServiceTest()
    {
        // The store order, work before home, is the opposite of the sorted order, so a listing
        // that was not sorted would show. Tests also rely on "home" being last when they remove
        // it, and on its having no account.
        data().calendars = {{QStringLiteral("work"), QStringLiteral("Work"), QStringLiteral("Office")},
                            {QStringLiteral("home"), QStringLiteral("Home"), std::nullopt}};
    }

    CalendarStoreData& data() { return store->data(); }

    // The service gets a plain pointer to the defaults and functions that refer to the fixture, so
    // it must not outlive the fixture. Without a reader it works on the fake store.
    std::unique_ptr<CalendarService> make(bool allowsSystemAccess = true,
                                          std::optional<CalendarConnectionReader> reader = std::nullopt)
    {
        CalendarServiceEnvironment env{
            .now = [this] { return clock; },
            .scheduleDelayedCall = timers.scheduler(),
            .runListing = listings.runner(),
        };
        return std::make_unique<CalendarService>(store, &defaults, allowsSystemAccess, std::move(reader), env);
    }

    // A service that has listed its calendars once in the background.
    std::unique_ptr<CalendarService> makeListed()
    {
        // Needs full access at creation, which the fake store starts with; otherwise no listing
        // would be waiting. On return the 2-second throttle counts from the current clock, so a
        // plain refresh needs the clock moved first.
        auto service = make();
        // EXPECT and not ASSERT, because ASSERT can only be used in functions that return void.
        EXPECT_EQ(listings.waiting(), 1u);
        listings.runNext();
        deliver();
        EXPECT_FALSE(service->isLoadingCalendars());
        return service;
    }

    std::shared_ptr<FakeCalendarEventStore> store = std::make_shared<FakeCalendarEventStore>();
    MemoryDefaults defaults;
    ManualListingRunner listings;
    ManualDelayedCalls timers;
    // An arbitrary starting point; the throttle tests depend only on the distance from it.
    Date clock{780'000'000};
};

TEST_F(CalendarServiceTest, WithoutSystemAccessTouchesNeitherStoreNorDefaults)
{
    // Both stored values differ from what the service must report below, so reading either of them
    // would show.
    defaults.setString(CalendarService::selectionKey, QStringLiteral("work"));
    defaults.setBool(CalendarService::automaticallyConfirmKey, true);
    auto service = make(false);

    EXPECT_EQ(service->accessState(), CalendarAccessState::notDetermined);
    EXPECT_FALSE(service->selectedCalendarIdentifier());
    EXPECT_FALSE(service->automaticallyConfirmEvents());

    int completions = 0;
    service->requestAccess([&] { ++completions; });
    // Without system access the completion runs inside requestAccess(), with no answer and no
    // event loop needed.
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(service->isRequestingAccess());
    service->refreshAuthorization(true);
    service->refreshCalendars();
    EXPECT_FALSE(service->events(clock, Calendar(berlin)).has_value());
    EXPECT_FALSE(service->lastErrorMessage());

    // The identifier is in no list and is not asked to be kept, yet it is accepted: without system
    // access there is no list to check it against. The choice lives in the service alone, as the
    // unchanged defaults show at the end.
    service->selectCalendar(QStringLiteral("anything"), false);
    EXPECT_EQ(service->selectedCalendarIdentifier(), QStringLiteral("anything"));
    service->setAutomaticallyConfirmEvents(true);
    service->selectCalendar(std::nullopt, false);

    // The counters of the fake store show that none of the calls above reached it.
    EXPECT_EQ(data().authorizationReads, 0);
    EXPECT_TRUE(data().pendingAnswers.empty());
    EXPECT_EQ(data().eventRanges.size(), 0u);
    EXPECT_EQ(listings.waiting(), 0u);
    EXPECT_EQ(defaults.stringValue(CalendarService::selectionKey), QStringLiteral("work"));
    EXPECT_EQ(defaults.boolValue(CalendarService::automaticallyConfirmKey), true);
}

TEST_F(CalendarServiceTest, CreationReadsSelectionAndBookingChoice)
{
    struct Row {
        const char* name;
        std::optional<QVariant> stored;
        bool expected;
    };
    // Only a stored Boolean counts. The text "false" and the integer 0 are not converted; both
    // leave the default, which is true.
    const Row rows[] = {
        {"nothing stored", std::nullopt, true},
        {"stored false", QVariant(false), false},
        {"stored true", QVariant(true), true},
        {"a text instead of a Boolean", QVariant(QStringLiteral("false")), true},
        {"an integer instead of a Boolean", QVariant(qlonglong(0)), true},
    };
    for (const Row& r : rows) {
        // The defaults outlive each round, so the value of the previous row has to go before a row
        // that stores nothing.
        defaults.remove(CalendarService::automaticallyConfirmKey);
        if (r.stored)
            defaults.setValue(CalendarService::automaticallyConfirmKey, *r.stored);
        defaults.setString(CalendarService::selectionKey, QStringLiteral("home"));
        auto service = make();
        EXPECT_EQ(service->automaticallyConfirmEvents(), r.expected) << r.name;
        EXPECT_EQ(service->selectedCalendarIdentifier(), QStringLiteral("home")) << r.name;
        EXPECT_EQ(service->accessState(), CalendarAccessState::fullAccess) << r.name;
    }

    // A null defaults pointer is allowed and gives the same values as empty defaults. The listing
    // runner is still passed, so the listing stays in the test's hands instead of going to a
    // worker thread.
    CalendarService withoutDefaults(store, nullptr, true, std::nullopt,
                                    {.now = {}, .scheduleDelayedCall = {}, .runListing = listings.runner()});
    EXPECT_TRUE(withoutDefaults.automaticallyConfirmEvents());
    EXPECT_FALSE(withoutDefaults.selectedCalendarIdentifier());
}

TEST_F(CalendarServiceTest, BookingChoiceIsStoredOnlyWhenItChanges)
{
    defaults.setBool(CalendarService::automaticallyConfirmKey, true);
    auto service = make();
    QSignalSpy changed(service.get(), &CalendarService::automaticallyConfirmEventsChanged);
    // Removed behind the service's back: if setting the same value wrote it again, the key would
    // reappear.
    defaults.remove(CalendarService::automaticallyConfirmKey);

    service->setAutomaticallyConfirmEvents(true);
    EXPECT_FALSE(defaults.contains(CalendarService::automaticallyConfirmKey));
    EXPECT_EQ(changed.count(), 0);

    service->setAutomaticallyConfirmEvents(false);
    EXPECT_EQ(defaults.boolValue(CalendarService::automaticallyConfirmKey), false);
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(CalendarServiceTest, ListingSortsByDisplayTitleIgnoringCaseAndKeepsStoreOrderForTies)
{
    // Sorted by title and then account: Birthdays, Private with Cloud, Private with Home, then the
    // two spellings of work. Those two tie when case is ignored, so b2 stays before b1 as in the
    // store; a case-sensitive sort would put "Work" first.
    data().calendars = {
        {QStringLiteral("b2"), QStringLiteral("work"), QStringLiteral("")},
        {QStringLiteral("c"), QStringLiteral("Private"), QStringLiteral("Home")},
        {QStringLiteral("b1"), QStringLiteral("Work"), std::nullopt},
        {QStringLiteral("a"), QStringLiteral("Birthdays"), std::nullopt},
        {QStringLiteral("d"), QStringLiteral("Private"), QStringLiteral("Cloud")},
    };
    auto service = makeListed();

    EXPECT_EQ(ids(service->availableCalendars()),
              (QStringList{QStringLiteral("a"), QStringLiteral("d"), QStringLiteral("c"), QStringLiteral("b2"),
                           QStringLiteral("b1")}));
    // Title and account are each wrapped in Unicode isolates (U+2068 and U+2069), so text running
    // right to left in one cannot reorder the other or the dot between them.
    EXPECT_EQ(service->availableCalendars()[1].displayTitle(),
              QString::fromUtf16(u"\u2068Private\u2069 · \u2068Cloud\u2069"));
    EXPECT_EQ(service->availableCalendars()[4].sourceTitle, QString()) << "no account";
    EXPECT_EQ(data().freshStores, 1) << "the worker lists through a store of its own";
}

TEST_F(CalendarServiceTest, MissingSelectionIsReportedButKept)
{
    defaults.setString(CalendarService::selectionKey, QStringLiteral("gone"));
    auto service = makeListed();
    // The message comes from the listing: only once the list has arrived can the service tell that
    // "gone" is not in it.
    EXPECT_EQ(service->lastErrorMessage(), unavailableMessage());
    EXPECT_EQ(service->selectedCalendarIdentifier(), QStringLiteral("gone"));
    EXPECT_FALSE(service->selectedCalendar());
    EXPECT_EQ(defaults.stringValue(CalendarService::selectionKey), QStringLiteral("gone"));

    // A listing that shows the selected calendar leaves an earlier message alone.
    service->selectCalendar(QStringLiteral("work"), false);
    service->setLastErrorMessage(QStringLiteral("earlier"));
    service->refreshAuthorization(true);
    EXPECT_FALSE(service->lastErrorMessage()) << "full access clears the message";
    // Set again because the reconnect has just cleared it; the listing that is still waiting then
    // meets a message when it lands.
    service->setLastErrorMessage(QStringLiteral("earlier"));
    listings.runNext();
    deliver();
    EXPECT_EQ(service->lastErrorMessage(), QStringLiteral("earlier"));
    EXPECT_EQ(service->selectedCalendar()->title, QStringLiteral("Work"));
}

TEST_F(CalendarServiceTest, BackgroundListingsAreThrottledUnlessReconnecting)
{
    auto service = makeListed();
    ASSERT_EQ(service->availableCalendars().size(), 2u);

    // 1.9 s after the listing made by makeListed(), just inside the limit.
    clock = clock.addingSeconds(1.9);
    service->refreshCalendars();
    EXPECT_EQ(listings.waiting(), 0u) << "within 2 s of the last listing";

    // Now 3,598.1 s before the last listing. The negative distance is less than 2 s, so the
    // refresh is held back.
    clock = clock.addingSeconds(-3600);
    service->refreshCalendars();
    EXPECT_EQ(listings.waiting(), 0u) << "a clock set back counts as too soon";

    // The argument true asks for a reconnect, which resets the store and passes over the throttle,
    // even with the clock set back.
    service->refreshAuthorization(true);
    EXPECT_EQ(listings.waiting(), 1u) << "a reconnect lists at once";
    EXPECT_EQ(data().resets, 1);
    EXPECT_TRUE(service->isLoadingCalendars());

    service->refreshCalendars();
    EXPECT_EQ(listings.waiting(), 1u) << "at most one listing in flight";

    listings.runNext();
    deliver();
    // Exactly 2 s after the listing that has just landed, which is already enough.
    clock = clock.addingSeconds(2.0);
    service->refreshCalendars();
    EXPECT_EQ(listings.waiting(), 1u) << "2 s after the last listing";
}

TEST_F(CalendarServiceTest, LosingAccessEmptiesTheListAndDropsTheListingInFlight)
{
    auto service = makeListed();
    service->selectCalendar(QStringLiteral("work"), false);
    // Past the throttle, so that the refresh puts a listing in flight for the loss of access to
    // overtake.
    clock = clock.addingSeconds(10);
    service->refreshCalendars();
    ASSERT_EQ(listings.waiting(), 1u);

    data().access = CalendarAccessState::denied;
    QSignalSpy listChanged(service.get(), &CalendarService::availableCalendarsChanged);
    // The loss empties the list and ends the loading state at once, though the old listing is
    // still waiting in the runner. The selection stays, so it applies again when access returns.
    service->refreshAuthorization(false);
    EXPECT_EQ(service->accessState(), CalendarAccessState::denied);
    EXPECT_TRUE(service->availableCalendars().empty());
    EXPECT_FALSE(service->isLoadingCalendars());
    EXPECT_EQ(service->selectedCalendarIdentifier(), QStringLiteral("work"));

    // Access comes back before the old listing arrives: a new listing starts at once (the
    // store's cache is reset), and only the new one may land.
    data().access = CalendarAccessState::fullAccess;
    service->refreshAuthorization(false);
    EXPECT_EQ(data().resets, 1);
    ASSERT_EQ(listings.waiting(), 2u);
    EXPECT_TRUE(service->isLoadingCalendars());

    // The runner goes in order, so this is the listing from before the loss. Its result must
    // neither fill the list nor end the loading state, which now belongs to the newer listing.
    listings.runNext();
    deliver();
    EXPECT_TRUE(service->availableCalendars().empty()) << "the stale listing is dropped";
    EXPECT_TRUE(service->isLoadingCalendars());
    // The one change is the emptying when access was lost.
    EXPECT_EQ(listChanged.count(), 1);

    // Removed before the second listing runs, so a list with only "work" can come from the new
    // listing alone.
    data().calendars.pop_back();
    listings.runNext();
    deliver();
    EXPECT_FALSE(service->isLoadingCalendars());
    EXPECT_EQ(ids(service->availableCalendars()), QStringList{QStringLiteral("work")});
    EXPECT_EQ(service->selectedCalendar()->id, QStringLiteral("work"));
}

TEST_F(CalendarServiceTest, WriteOnlyAccessCountsAsNoAccess)
{
    // Write-only access lets an app add events but not read them, so for listing and reading it is
    // the same as none.
    data().access = CalendarAccessState::writeOnly;
    defaults.setString(CalendarService::selectionKey, QStringLiteral("work"));
    auto service = make();
    EXPECT_EQ(service->accessState(), CalendarAccessState::writeOnly);
    EXPECT_EQ(listings.waiting(), 0u);
    service->refreshCalendars();
    EXPECT_EQ(listings.waiting(), 0u);
    EXPECT_TRUE(service->availableCalendars().empty());

    EXPECT_FALSE(service->events(clock, Calendar(berlin)).has_value());
    EXPECT_EQ(service->lastErrorMessage(), unreadableMessage());
    // The read is refused before the store is asked, yet it still leaves a message.
    EXPECT_TRUE(data().eventRanges.empty());
}

TEST_F(CalendarServiceTest, AFailedListingLetsTheNextOneStart)
{
    auto service = make();
    // The waiting listing ends without a result. The service must leave its loading state all the
    // same, since a listing in flight holds back the next one.
    listings.dropNext();
    deliver();
    EXPECT_FALSE(service->isLoadingCalendars());
    EXPECT_TRUE(service->availableCalendars().empty());

    // The clock has not moved since creation, so a throttle started by the failed attempt would
    // hold this refresh back.
    service->refreshCalendars();
    EXPECT_EQ(listings.waiting(), 1u) << "a failed listing does not start the throttle";
}

TEST_F(CalendarServiceTest, AServiceGoneBeforeItsListingArrivesIgnoresIt)
{
    auto service = make();
    ASSERT_EQ(listings.waiting(), 1u);
    // The service goes while its listing is still waiting, so the worker's part runs with no
    // service left.
    service.reset();
    listings.runNext();
    deliver();
    // The listing itself ran; its result found no service to change (the sanitizer watches).
    EXPECT_EQ(data().freshStores, 1);
    EXPECT_EQ(data().listings, 1);
}

TEST_F(CalendarServiceTest, RealWorkerListsOffTheGuiThread)
{
    // Built without an environment, so the service uses its own worker and clock.
    CalendarService service(store, &defaults, true);
    ASSERT_TRUE(service.isLoadingCalendars());
    // The result can only arrive through the event loop, so the spy cannot miss it.
    QSignalSpy loaded(&service, &CalendarService::isLoadingCalendarsChanged);
    ASSERT_TRUE(loaded.wait(10000));
    EXPECT_FALSE(service.isLoadingCalendars());
    // Sorted by title, so "home" comes first although the store has it second.
    EXPECT_EQ(ids(service.availableCalendars()), (QStringList{QStringLiteral("home"), QStringLiteral("work")}));
}

TEST_F(CalendarServiceTest, ReleasingTheServiceDoesNotWaitForItsListing)
{
    // The mutex guards both flags. "listing" says that the worker is inside the store, and
    // "released" lets it leave.
    std::mutex mutex;
    std::condition_variable changed;
    bool listing = false;
    bool released = false;
    // Runs on the worker thread and blocks it there. It refers to locals of this test, so the
    // worker has to be finished before the test returns.
    data().onListing = [&] {
        std::unique_lock lock(mutex);
        listing = true;
        changed.notify_all();
        changed.wait(lock, [&] { return released; });
    };
    auto service = std::make_unique<CalendarService>(store, &defaults, true);
    {
        std::unique_lock lock(mutex);
        // Goes on only when the worker is inside the listing; otherwise the service might be
        // released before there was anything to wait for.
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(10), [&] { return listing; }));
    }
    // Should the release wait for the listing, this lets it go after a while so that the test
    // fails instead of hanging.
    std::thread rescue([&] {
        std::unique_lock lock(mutex);
        if (!changed.wait_for(lock, std::chrono::seconds(5), [&] { return released; })) {
            released = true;
            changed.notify_all();
        }
    });
    service.reset();
    bool waited = false;
    {
        const std::lock_guard lock(mutex);
        // "released" can be true here only if the rescue thread set it, which means that the
        // release took at least 5 seconds.
        waited = released;
        released = true;
        changed.notify_all();
    }
    // Joined after the block above has given up the mutex, because the rescue thread needs the
    // mutex to wake up and end.
    rescue.join();
    EXPECT_FALSE(waited) << "releasing the service waited for the listing";

    // The listing ends on its own; its result finds no service (the sanitizer watches).
    QThreadPool::globalInstance()->waitForDone();
    // The worker is done by now, so its result, if posted, is already in the queue and is handled
    // here.
    deliver();
    EXPECT_EQ(data().listings, 1);
}

TEST_F(CalendarServiceTest, GivenReaderListsSynchronouslyWithoutThrottle)
{
    int resets = 0;
    int listingsRead = 0;
    CalendarAccessState access = CalendarAccessState::fullAccess;
    // A given reader takes the place of the store for access, reset and listing, and its listing
    // runs within the call that asks for it.
    CalendarConnectionReader reader{
        .authorization = [&] { return access; },
        .reset = [&] { ++resets; },
        .calendars =
            [&] {
                ++listingsRead;
                return std::vector<CalendarOption>{{QStringLiteral("z"), QStringLiteral("Zeta"), {}},
                                                   {QStringLiteral("a"), QStringLiteral("alpha"), {}}};
            },
    };
    auto service = make(true, reader);
    EXPECT_FALSE(service->usesSystemCalendarReader());
    // Already listed at creation, with no runNext() or deliver(). "alpha" comes before "Zeta" only
    // because case is ignored; by character code the capital Z would come first.
    EXPECT_EQ(ids(service->availableCalendars()), (QStringList{QStringLiteral("a"), QStringLiteral("z")}));
    service->refreshCalendars();
    service->refreshCalendars();
    // One listing at creation and one for each refresh, although the clock has not moved: there is
    // no throttle here.
    EXPECT_EQ(listingsRead, 3);
    EXPECT_EQ(listings.waiting(), 0u);
    EXPECT_EQ(data().authorizationReads, 0) << "the reader stands in for the store";

    access = CalendarAccessState::restricted;
    service->refreshAuthorization(false);
    EXPECT_TRUE(service->availableCalendars().empty());
    access = CalendarAccessState::fullAccess;
    // Access coming back resets the reader once and lists at once, even though the argument does
    // not ask for a reconnect.
    service->refreshAuthorization(false);
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(service->availableCalendars().size(), 2u);
}

TEST_F(CalendarServiceTest, SelectingChecksTheListUnlessToldToKeepTheIdentifier)
{
    auto service = makeListed();
    struct Row {
        const char* name;
        std::optional<QString> identifier;
        bool keepUnavailable;
        std::optional<QString> expected;
    };
    // An identifier that is not listed is dropped unless keepUnavailable is set. With no
    // identifier there is nothing to keep, whatever the flag says.
    const Row rows[] = {
        {"listed", QStringLiteral("home"), false, QStringLiteral("home")},
        {"unlisted", QStringLiteral("gone"), false, std::nullopt},
        {"unlisted but kept", QStringLiteral("gone"), true, QStringLiteral("gone")},
        {"none", std::nullopt, true, std::nullopt},
    };
    for (const Row& r : rows) {
        // Stored anew for each row, so a row that expects nothing shows that the stored selection
        // is removed and not just left unwritten.
        defaults.setString(CalendarService::selectionKey, QStringLiteral("before"));
        service->selectCalendar(r.identifier, r.keepUnavailable);
        EXPECT_EQ(service->selectedCalendarIdentifier(), r.expected) << r.name;
        EXPECT_EQ(defaults.stringValue(CalendarService::selectionKey), r.expected) << r.name;
    }
    EXPECT_EQ(data().listings, 1) << "selecting neither lists nor imports";
}

TEST_F(CalendarServiceTest, GrantedAccessCompletesOnceAndListsTheCalendars)
{
    // Set before the service is made, so creation starts no listing and the one seen later can
    // only come from the grant.
    data().access = CalendarAccessState::notDetermined;
    auto service = make();
    service->setLastErrorMessage(QStringLiteral("old problem"));

    int completions = 0;
    service->requestAccess([&] { ++completions; });
    EXPECT_TRUE(service->isRequestingAccess());
    EXPECT_FALSE(service->lastErrorMessage());
    // The first timer is the watchdog that ends a request nobody answers, after 12 seconds.
    ASSERT_EQ(timers.count(), 1u);
    EXPECT_EQ(timers.delay(0), std::chrono::milliseconds(12000));

    int secondCompletions = 0;
    // The second call is dropped together with its completion, which has still not run at the end
    // of the test.
    service->requestAccess([&] { ++secondCompletions; });
    EXPECT_EQ(data().pendingAnswers.size(), 1u) << "a request in flight ignores a second one";

    // The fake keeps the access state apart from the answer, so the test changes both, the state
    // first.
    data().access = CalendarAccessState::fullAccess;
    store->answer(true);
    EXPECT_EQ(completions, 0) << "the answer reaches the service through the event loop";
    deliver();
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(service->isRequestingAccess());
    EXPECT_EQ(service->accessState(), CalendarAccessState::fullAccess);
    EXPECT_FALSE(timers.isPending(0)) << "the watchdog is cancelled";
    // A grant counts as a reconnect: the store is reset and a listing starts at once.
    EXPECT_EQ(data().resets, 1);
    ASSERT_EQ(listings.waiting(), 1u);
    listings.runNext();
    deliver();
    EXPECT_EQ(service->availableCalendars().size(), 2u);

    // Firing the cancelled watchdog must not complete the request a second time.
    timers.fire(0);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(secondCompletions, 0);
}

TEST_F(CalendarServiceTest, RefusedAccessExplainsWhy)
{
    struct Row {
        const char* name;
        std::optional<QString> error;
        QString expected;
    };
    // The store's own error text is shown unchanged when there is one; otherwise the service
    // supplies a general sentence.
    const Row rows[] = {
        {"denied without error", std::nullopt, l10n(u"Der Kalenderzugriff wurde nicht erlaubt.")},
        {"denied with error", QStringLiteral("The calendar folder cannot be opened."),
         QStringLiteral("The calendar folder cannot be opened.")},
    };
    for (const Row& r : rows) {
        // The previous row left the access denied, so it goes back to undecided before the next
        // service is made.
        data().access = CalendarAccessState::notDetermined;
        auto service = make();
        int completions = 0;
        service->requestAccess([&] { ++completions; });
        data().access = CalendarAccessState::denied;
        store->answer(false, r.error);
        deliver();
        EXPECT_EQ(completions, 1) << r.name;
        EXPECT_EQ(service->accessState(), CalendarAccessState::denied) << r.name;
        EXPECT_EQ(service->lastErrorMessage(), r.expected) << r.name;
    }
}

TEST_F(CalendarServiceTest, UnansweredRequestTimesOutAndALateGrantStillConnects)
{
    data().access = CalendarAccessState::notDetermined;
    auto service = make();
    int completions = 0;
    service->requestAccess([&] { ++completions; });

    // The watchdog fires while the store's answer is still outstanding, so the caller gets its
    // completion from the time-out.
    timers.fire(0);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(service->isRequestingAccess());
    EXPECT_EQ(service->lastErrorMessage(), timeoutMessage());
    // One read at creation and one at the time-out; asking for access does not read it.
    EXPECT_EQ(data().authorizationReads, 2) << "the time-out re-reads the authorization";

    data().access = CalendarAccessState::fullAccess;
    // The answer to the request that timed out. It still updates the access, clears the message
    // and starts a listing, but the completion has already run and is not repeated.
    store->answer(true);
    deliver();
    EXPECT_EQ(completions, 1) << "no second completion";
    EXPECT_EQ(service->accessState(), CalendarAccessState::fullAccess);
    EXPECT_FALSE(service->lastErrorMessage());
    ASSERT_EQ(listings.waiting(), 1u);
    listings.runNext();
    deliver();
    EXPECT_EQ(service->availableCalendars().size(), 2u);
}

TEST_F(CalendarServiceTest, TimeOutWithAccessMeanwhileGrantedShowsNoMessage)
{
    data().access = CalendarAccessState::notDetermined;
    auto service = make();
    int completions = 0;
    service->requestAccess([&] { ++completions; });
    // Access is granted but no answer has arrived. The time-out reads the access again, finds it
    // full and so has nothing to complain about.
    data().access = CalendarAccessState::fullAccess;
    timers.fire(0);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(service->lastErrorMessage());
    EXPECT_EQ(service->accessState(), CalendarAccessState::fullAccess);

    // A new request after the time-out: the old request's late answer does not end it.
    service->requestAccess([&] { ++completions; });
    // Two answers are outstanding and the older goes first, so this one belongs to the request
    // that timed out. Only the next one ends the new request and brings the completions to 2.
    store->answer(true);
    deliver();
    EXPECT_TRUE(service->isRequestingAccess());
    store->answer(true);
    deliver();
    EXPECT_FALSE(service->isRequestingAccess());
    EXPECT_EQ(completions, 2);
}

TEST_F(CalendarServiceTest, AnswerFromAnotherThreadIsHandledOnTheGuiThread)
{
    data().access = CalendarAccessState::notDetermined;
    auto service = make();
    QThread* completedOn = nullptr;
    service->requestAccess([&] { completedOn = QThread::currentThread(); });
    data().access = CalendarAccessState::fullAccess;
    std::thread platform([this] { store->answer(true); });
    // Joining first makes sure that the answer has been given before deliver() looks for it.
    platform.join();
    deliver();
    EXPECT_EQ(completedOn, QCoreApplication::instance()->thread());
    EXPECT_EQ(service->accessState(), CalendarAccessState::fullAccess);
}

TEST_F(CalendarServiceTest, AnswerForADestroyedServiceIsDropped)
{
    data().access = CalendarAccessState::notDetermined;
    auto service = make();
    int completions = 0;
    service->requestAccess([&] { ++completions; });
    // The request is still open when the service goes, so the answer below arrives for a service
    // that no longer exists and its completion must not run.
    service.reset();
    store->answer(true);
    deliver();
    EXPECT_EQ(completions, 0);
}

class CalendarServiceEventsTest : public CalendarServiceTest {
protected:
    // The id also serves as item identifier and title. The length is in hours, so 24 gives an
    // event of 86,400 s.
    CalendarStoreEvent event(const char* id, Date start, double hours = 1,
                             CalendarEventStatus status = CalendarEventStatus::confirmed)
    {
        CalendarStoreEvent e;
        e.eventIdentifier = QString::fromLatin1(id);
        e.calendarItemIdentifier = QString::fromLatin1(id);
        e.title = QString::fromLatin1(id);
        e.startDate = start;
        e.endDate = start.addingSeconds(hours * 3600);
        e.status = status;
        return e;
    }

    // Takes Berlin wall-clock time, so the same hour is a different instant in summer and in
    // winter.
    Date at(int y, int m, int d, int h, int min = 0)
    {
        return Date::fromDateTime(QDateTime(QDate(y, m, d), QTime(h, min), berlin));
    }

    std::unique_ptr<CalendarService> makeSelected()
    {
        // Stored before the service is made, because the selection is read at creation.
        defaults.setString(CalendarService::selectionKey, QStringLiteral("work"));
        return makeListed();
    }
};

TEST_F(CalendarServiceEventsTest, DayLeavesOutCancelledEventsAndSortsStablyByStart)
{
    CalendarStoreEvent declined = event("declined", at(2025, 6, 3, 9));
    // The current user declined, yet the event stays in the list with its flag set; only cancelled
    // events are left out.
    declined.attendees = std::vector<CalendarStoreAttendee>{{true, CalendarParticipantStatus::declined}};
    CalendarStoreEvent allDay = event("all-day", at(2025, 6, 3, 0), 24);
    allDay.isAllDay = true;
    // "declined" and "also-nine" both start at 9:00 and must keep this order, while "late" has to
    // move behind them and "all-day" to the front.
    data().eventsByCalendar[QStringLiteral("work")] = {
        event("late", at(2025, 6, 3, 15)),
        event("cancelled", at(2025, 6, 3, 8), 1, CalendarEventStatus::cancelled),
        declined,
        event("also-nine", at(2025, 6, 3, 9)),
        allDay,
    };
    // Lies within the same day but in another calendar, so it would show up if the selection were
    // ignored.
    data().eventsByCalendar[QStringLiteral("home")] = {event("elsewhere", at(2025, 6, 3, 10))};
    auto service = makeSelected();

    const auto events = service->events(at(2025, 6, 3, 17, 30), Calendar(berlin));
    ASSERT_TRUE(events.has_value());
    EXPECT_EQ(ids(*events), (QStringList{QStringLiteral("all-day"), QStringLiteral("declined"),
                                         QStringLiteral("also-nine"), QStringLiteral("late")}));
    EXPECT_TRUE((*events)[0].isAllDay);
    EXPECT_TRUE((*events)[1].isDeclined);
    ASSERT_EQ(data().eventRanges.size(), 1u);
    // The time passed in was 17:30, yet the range runs from midnight to midnight: the argument
    // only names the day.
    EXPECT_EQ(data().eventRanges[0], std::make_pair(at(2025, 6, 3, 0), at(2025, 6, 4, 0)));
}

TEST_F(CalendarServiceEventsTest, DayRangeFollowsTheCalendarAcrossDaylightSavingChanges)
{
    auto service = makeSelected();
    const Calendar calendar(berlin);
    ASSERT_TRUE(service->events(at(2025, 3, 30, 12), calendar).has_value());
    ASSERT_TRUE(service->events(at(2025, 10, 26, 12), calendar).has_value());
    ASSERT_EQ(data().eventRanges.size(), 2u);
    // On 30 March 2025 Berlin skips an hour, so the day has 23 hours; on 26 October it repeats one
    // and has 25. Adding a fixed 24 hours to midnight would miss the next midnight by an hour both
    // times.
    EXPECT_EQ(data().eventRanges[0].second.secondsSince(data().eventRanges[0].first), 23 * 3600.0);
    EXPECT_EQ(data().eventRanges[0].first, at(2025, 3, 30, 0));
    EXPECT_EQ(data().eventRanges[1].second.secondsSince(data().eventRanges[1].first), 25 * 3600.0);
    EXPECT_EQ(data().eventRanges[1].second, at(2025, 10, 27, 0));
}

TEST_F(CalendarServiceEventsTest, DaysWhoseMidnightMovesEndWhereTheNextDayStarts)
{
    // Instants from `zdump -v`. Santiago starts 8 September 2024 at 01:00; a day to 01:00 the
    // next morning would list the next day's first hour twice. Havana has two midnights on
    // 3 November 2024; the day begins at the first.
    struct Case {
        const char* zone;
        QDate day;
        const char* start;
        const char* end;
    };
    // Santiago's day has 23 hours because it loses its first, and Havana's has 25 because midnight
    // comes twice. Nuuk's has 23 because it loses its last: at 23:00 the clock jumps to midnight
    // of the next day.
    const Case cases[] = {
        {"America/Santiago", QDate(2024, 9, 8), "2024-09-08T04:00:00Z", "2024-09-09T03:00:00Z"},
        {"America/Havana", QDate(2024, 11, 3), "2024-11-03T04:00:00Z", "2024-11-04T05:00:00Z"},
        {"America/Nuuk", QDate(2024, 3, 30), "2024-03-30T02:00:00Z", "2024-03-31T01:00:00Z"},
    };
    auto service = makeSelected();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone);
        // The service and the store serve all the cases, so the range of the previous one has to
        // go first.
        data().eventRanges.clear();
        const Calendar calendar(QTimeZone{QByteArray(c.zone)});
        // Noon lies clear of the clock changes around midnight and so names the day without doubt.
        ASSERT_TRUE(service->events(calendar.dateAt(c.day, 12, 0), calendar).has_value());
        ASSERT_EQ(data().eventRanges.size(), 1u);
        EXPECT_EQ(data().eventRanges[0], std::make_pair(test::utcInstant(c.start), test::utcInstant(c.end)));
    }
}

TEST_F(CalendarServiceEventsTest, UnreadableCalendarGivesNoListAndAMessage)
{
    struct Row {
        const char* name;
        std::optional<QString> selection;
    };
    const Row rows[] = {
        {"nothing selected", std::nullopt},
        {"selected calendar the store no longer knows", QStringLiteral("gone")},
    };
    for (const Row& r : rows) {
        auto service = makeListed();
        // Told to keep the identifier, so "gone" stays selected although the list does not have
        // it.
        service->selectCalendar(r.selection, true);
        // Clears what selecting or listing may have left, so the message checked below comes from
        // the read.
        service->setLastErrorMessage(std::nullopt);
        EXPECT_FALSE(service->events(clock, Calendar(berlin)).has_value()) << r.name;
        EXPECT_EQ(service->lastErrorMessage(), unreadableMessage()) << r.name;
        EXPECT_EQ(service->selectedCalendarIdentifier(), r.selection) << r.name;
    }
    // In both cases the service gives up before it asks the store for a range.
    EXPECT_TRUE(data().eventRanges.empty());
}

TEST_F(CalendarServiceEventsTest, SuccessfulReadKeepsAnEarlierMessageAndAFailedReadGivesNoList)
{
    auto service = makeSelected();
    service->setLastErrorMessage(QStringLiteral("earlier"));
    const auto empty = service->events(clock, Calendar(berlin));
    ASSERT_TRUE(empty.has_value());
    // A day without events is a successful read: the list is there and empty, unlike the missing
    // list of a failed read.
    EXPECT_TRUE(empty->empty());
    EXPECT_EQ(service->lastErrorMessage(), QStringLiteral("earlier"));

    // Neither a day without a computable end nor a read the store could not answer is an empty
    // day: that would make the store drop the day's copies.
    EXPECT_FALSE(service->events(Date{std::numeric_limits<double>::infinity()}, Calendar(berlin)).has_value());
    EXPECT_EQ(service->lastErrorMessage(), unreadableMessage());
    // Still only the range of the first read: the day without an end never reached the store.
    EXPECT_EQ(data().eventRanges.size(), 1u);

    service->setLastErrorMessage(std::nullopt);
    data().failsReads = true;
    EXPECT_FALSE(service->events(clock, Calendar(berlin)).has_value());
    EXPECT_EQ(service->lastErrorMessage(), unreadableMessage());
    // This time the store was asked and could not answer, so the range is recorded although no
    // list came back.
    EXPECT_EQ(data().eventRanges.size(), 2u);
}

TEST_F(CalendarServiceTest, ChangeSignalsFireOnlyOnRealChanges)
{
    auto service = makeListed();
    QSignalSpy list(service.get(), &CalendarService::availableCalendarsChanged);
    QSignalSpy count(service.get(), &CalendarService::lastImportCountChanged);
    QSignalSpy date(service.get(), &CalendarService::lastImportDateChanged);
    QSignalSpy loading(service.get(), &CalendarService::isLoadingCalendarsChanged);

    // A reconnect, because the clock has not moved and a plain refresh would be held back by the
    // throttle.
    service->refreshAuthorization(true);
    listings.runNext();
    deliver();
    EXPECT_EQ(list.count(), 0) << "the same calendars again";
    // One change when the listing starts and one when it ends.
    EXPECT_EQ(loading.count(), 2);

    service->setLastImportCount(3);
    // Setting the same value again must not signal; the same goes for the date below.
    service->setLastImportCount(3);
    service->setLastImportDate(clock);
    service->setLastImportDate(clock);
    EXPECT_EQ(count.count(), 1);
    EXPECT_EQ(date.count(), 1);
}

} // namespace
} // namespace kavel
