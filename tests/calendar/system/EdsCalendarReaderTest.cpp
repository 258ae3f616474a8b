/*
 * Runs the calendar store against a real calendar server on a private bus, and the bare reader
 * against a bus without one. The fixture's suite shares one sandbox, while each test opens its own
 * store with no file roots, so what it lists comes from the server. Delayed calls are held by the
 * test and run when it fires them. Waits go through qWaitFor, which keeps the event loop turning
 * so that answers can arrive. The last test starts this program again, because the process may
 * already be bound to the sandbox's bus.
 */
#include "calendar/system/EdsCalendarReader.h"

#include "CalendarServerSandbox.h"
#include "CalendarSystemTestSupport.h"

#include "calendar/system/SystemCalendarStore.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <libecal/libecal.h>

#include <future>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace test;

// Store identifiers are the kind and the source's UID, here "eds:kavel-test". At namespace scope
// the lambdas below can use it without capturing it.
const QString calendarId = QStringLiteral("eds:") + QLatin1String(CalendarServerSandbox::calendarUid);

// The server behind a bus of the suite's own, seeded with the day table.
class EdsCalendarReaderTest : public testing::Test {
protected:
    // One sandbox serves all tests of the suite: GLib keeps the process on its first session bus,
    // so a second daemon would not be the one it talks to.
    static void SetUpTestSuite() { sandbox = new CalendarServerSandbox(tableCalendar()); }
    static void TearDownTestSuite()
    {
        delete sandbox;
        sandbox = nullptr;
    }

    // A fatal failure in SetUp keeps the test body from running, so a machine without a bus daemon
    // reports the reason instead of a string of timeouts.
    void SetUp() override { ASSERT_TRUE(sandbox->failure().isEmpty()) << sandbox->failure().toStdString(); }

    void open()
    {
        // Without file roots a listing holds no file calendars, and the scheduler leaves it to the
        // test when planned calls run.
        store = std::make_unique<SystemCalendarStore>(SystemCalendarStoreEnvironment{
            .fileRoots = QStringList{}, .readsCalendarServer = true, .scheduleDelayedCall = calls.scheduler()});
    }

    // The calendar is listed, and readable once its first read has connected it.
    bool connected()
    {
        // The day serves only to ask for a read; what counts is that the store answers at all,
        // even with no events.
        const DayRange range = dayRange(QDate(2025, 6, 2), "Europe/Berlin");
        // The second wait starts only if the first succeeds, and each has its own 20 s, so this
        // can take up to 40 s.
        return QTest::qWaitFor([&] { return store->containsCalendar(calendarId); }, settleTimeoutMs) &&
               QTest::qWaitFor([&] { return store->events(range.start, range.end, calendarId, range.calendar).has_value(); },
                               settleTimeoutMs);
    }

    static CalendarServerSandbox* sandbox;
    // Declared before the store, so it is destroyed after the store that was given its scheduler.
    ManualDelayedCalls calls;
    std::unique_ptr<SystemCalendarStore> store;
};

CalendarServerSandbox* EdsCalendarReaderTest::sandbox = nullptr;

TEST_F(EdsCalendarReaderTest, EveryDayOfTheTableReadsAsWritten)
{
    open();
    ASSERT_TRUE(connected());
    for (const TableDay& row : tableDays())
        expectDay(*store, calendarId, row);
    // The server knows the user's address.
    EXPECT_EQ(userDeclinedTheTalk(*store, calendarId), true);
}

TEST_F(EdsCalendarReaderTest, ListsTheEnabledCalendarsWithTheirAccount)
{
    open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return store->containsCalendar(calendarId); }, settleTimeoutMs));
    // A listing runs off the GUI thread, as the calendar service runs it.
    auto listing = std::async(std::launch::async, [made = store->makeStore()] { return made->calendars(); });
    // Polls with a zero wait instead of calling get() at once, which would block this thread's
    // event loop while the worker lists. Should the wait give up, the future's destructor still
    // joins the worker.
    ASSERT_TRUE(QTest::qWaitFor([&] { return listing.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                                settleTimeoutMs));
    const std::vector<CalendarStoreCalendar> calendars = listing.get();
    const auto ours = std::find_if(calendars.begin(), calendars.end(),
                                   [](const CalendarStoreCalendar& c) { return c.identifier == calendarId; });
    ASSERT_NE(ours, calendars.end());
    EXPECT_EQ(ours->title, QStringLiteral("Kavel Test"));
    ASSERT_TRUE(ours->sourceTitle.has_value());
    // The account's name is not among the seeded files, so the test asks only that there is one.
    EXPECT_FALSE(ours->sourceTitle->isEmpty());
    const QString disabled = QStringLiteral("eds:") + QLatin1String(CalendarServerSandbox::disabledUid);
    // The disabled calendar was seeded as a valid source with Enabled=false, so its absence here
    // comes from that switch and not from a missing file.
    EXPECT_TRUE(std::none_of(calendars.begin(), calendars.end(),
                             [&](const CalendarStoreCalendar& c) { return c.identifier == disabled; }));
    EXPECT_FALSE(store->containsCalendar(disabled));
}

// The server's reader is opened on demand: a listing before lists only files, and the server's
// calendars come (with a notice) once every kind is to be listed.
TEST_F(EdsCalendarReaderTest, TheServersCalendarsAreListedOnceEveryKindIsAskedFor)
{
    open();
    int notices = 0;
    store->setChangeHandler([&notices] { ++notices; });
    // Makes a new store for each call, so the listings before and after the request do not share a
    // result.
    const auto listed = [&] {
        auto listing = std::async(std::launch::async, [made = store->makeStore()] { return made->calendars(); });
        if (!QTest::qWaitFor([&] { return listing.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                             settleTimeoutMs))
            return false;
        const std::vector<CalendarStoreCalendar> calendars = listing.get();
        return std::any_of(calendars.begin(), calendars.end(),
                           [](const CalendarStoreCalendar& c) { return c.identifier == calendarId; });
    };
    EXPECT_FALSE(listed());

    store->listEveryKind();
    // Fires planned calls on every poll, because the one that leads to the notice may be planned
    // only after the server has answered.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            firePending(calls);
            return notices > 0;
        },
        settleTimeoutMs));
    EXPECT_TRUE(listed());
}

// Writes through a separate client, so the store can learn of the event only from the server. The
// new event lies on the day that connected() has already read, so a day kept from that read would
// lack it.
TEST_F(EdsCalendarReaderTest, AChangeOnTheServerIsNoticedThroughTheCalendarsView)
{
    open();
    ASSERT_TRUE(connected());
    int notices = 0;
    store->setChangeHandler([&notices] { ++notices; });

    // Another client of the server adds an event, as a desktop calendar would.
    GError* error = nullptr;
    ESourceRegistry* registry = e_source_registry_new_sync(nullptr, &error);
    ASSERT_TRUE(registry) << (error ? error->message : "");
    // Gives a reference of our own, released below, or null when the server does not know the UID.
    ESource* source = e_source_registry_ref_source(registry, CalendarServerSandbox::calendarUid);
    ASSERT_TRUE(source);
    EClient* client = e_cal_client_connect_sync(source, E_CAL_CLIENT_SOURCE_TYPE_EVENTS, guint32(-1), nullptr, &error);
    ASSERT_TRUE(client) << (error ? error->message : "");
    ICalComponent* added = i_cal_component_new_from_string(
        "BEGIN:VEVENT\r\nUID:added-later\r\nSUMMARY:Added later\r\n"
        "DTSTART;TZID=Europe/Berlin:20250602T150000\r\nDTEND;TZID=Europe/Berlin:20250602T160000\r\nEND:VEVENT\r\n");
    gchar* uid = nullptr;
    // The result is kept and checked only after the releases, so a failed creation does not leave
    // the objects behind. g_free accepts the null uid of that case.
    const gboolean created =
        e_cal_client_create_object_sync(E_CAL_CLIENT(client), added, E_CAL_OPERATION_FLAG_NONE, &uid, nullptr, &error);
    g_free(uid);
    g_object_unref(added);
    g_object_unref(client);
    g_object_unref(source);
    g_object_unref(registry);
    ASSERT_TRUE(created) << (error ? error->message : "");

    ASSERT_TRUE(QTest::qWaitFor([&] { return anyPending(calls); }, settleTimeoutMs));
    // The change has so far only planned a call, and the handler stays silent until the test fires
    // it.
    EXPECT_EQ(notices, 0);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            firePending(calls);
            return notices > 0;
        },
        settleTimeoutMs));
    const DayRange range = dayRange(QDate(2025, 6, 2), "Europe/Berlin");
    const auto events = store->events(range.start, range.end, calendarId, range.calendar);
    ASSERT_TRUE(events.has_value());
    const CalendarStoreEvent* later = findEvent(*events, "added-later");
    ASSERT_TRUE(later);
    // Berlin is two hours ahead of UTC in June, so 15:00 there is 13:00Z.
    EXPECT_EQ(later->startDate, utcInstant("2025-06-02T13:00:00Z"));
}

// Without a calendar server on the bus the reader lists nothing and reads nothing, without an
// error and without waiting out its bounds. GLib binds a process to its first session bus, so
// the check runs in a child process of its own, on a bus that can start no service.
TEST(EdsCalendarReaderWithoutServer, ListsNothingWithoutAnError)
{
    // The variable marks the child. The parent skips this block, starts the child below and judges
    // its output.
    if (qEnvironmentVariableIsSet("KAVEL_BARE_BUS_CHILD")) {
        QTemporaryDir folder;
        // The folder is declared first and so is removed after the bus that has its socket in it.
        // A null bus means the configuration could not be written.
        const std::unique_ptr<TestSessionBus> bus = TestSessionBus::bare(folder.path());
        ASSERT_TRUE(bus && bus->failure().isEmpty()) << (bus ? bus->failure().toStdString() : "");
        {
            // The inner block destroys the reader while the bus is still up.
            EdsCalendarReader reader;
            const auto started = std::chrono::steady_clock::now();
            auto listing = std::async(std::launch::async, [&reader] { return reader.calendars(); });
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return listing.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, settleTimeoutMs));
            EXPECT_TRUE(listing.get().empty());
            // Finishing below the reader's own bound shows that it noticed the missing server
            // rather than waiting for it.
            EXPECT_LT(std::chrono::steady_clock::now() - started, EdsCalendarReader::registryWait);
            EXPECT_FALSE(reader.containsCalendar(QStringLiteral("eds:system-calendar")));
            const DayRange range = dayRange(QDate(2025, 6, 2), "Europe/Berlin");
            // A day that cannot be read has to be absent; an empty list of events would claim that
            // the day is free.
            EXPECT_FALSE(reader.events(range.start, range.end, QStringLiteral("eds:system-calendar"), range.calendar));
        }
        // Keeps the child from starting a child of its own.
        return;
    }
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("KAVEL_BARE_BUS_CHILD"), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    // Puts error output and test output into one stream, so a failure below shows both.
    child.setProcessChannelMode(QProcess::MergedChannels);
    // The filter has to match this test's suite and name exactly, so a rename has to be made here
    // too.
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=EdsCalendarReaderWithoutServer.ListsNothingWithoutAnError")});
    // Twice the child's own 20 s wait, so a stuck listing is reported by the child before the
    // parent gives up.
    ASSERT_TRUE(child.waitForFinished(settleTimeoutMs * 2));
    const QByteArray output = child.readAll();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    // The exit code alone is not enough: a filter that matches no test also ends with 0, but then
    // reports 0 tests passed.
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
