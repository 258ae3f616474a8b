#include "calendar/system/FileCalendarReader.h"

#include "CalendarSystemTestSupport.h"

#include "calendar/icalendar/CalendarItemReader.h"
#include "calendar/system/FileCalendarIndex.h"
#include "calendar/system/SystemCalendarStore.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <thread>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace test;

QByteArray meeting(const char* uid, const char* start, const char* end, const char* title = "Meeting")
{
    return calendarText(QByteArray("BEGIN:VEVENT\r\nUID:") + uid + "\r\nSUMMARY:" + title +
                        "\r\nDTSTART;TZID=Europe/Berlin:" + start + "\r\nDTEND;TZID=Europe/Berlin:" + end +
                        "\r\nEND:VEVENT\r\n");
}

// A store over the files below one root, with its settling and notice timers in the test's hands.
struct FileStoreFixture {
    QTemporaryDir root;
    ManualDelayedCalls calls;
    std::unique_ptr<SystemCalendarStore> store;

    QString path(const char* relative) const { return root.filePath(QString::fromUtf8(relative)); }

    void open()
    {
        store = std::make_unique<SystemCalendarStore>(SystemCalendarStoreEnvironment{
            .fileRoots = QStringList{root.path()}, .readsCalendarServer = false, .scheduleDelayedCall = calls.scheduler()});
    }

    bool indexed(const QString& id) const
    {
        return QTest::qWaitFor([&] { return store->containsCalendar(id); }, settleTimeoutMs);
    }

    std::optional<QStringList> titlesOn(const QString& id, QDate day) const
    {
        const DayRange range = dayRange(day, "Europe/Berlin");
        const auto events = store->events(range.start, range.end, id, range.calendar);
        if (!events)
            return std::nullopt;
        QStringList titles;
        for (const CalendarStoreEvent& e : *events)
            titles << e.title.value_or(QString());
        titles.sort();
        return titles;
    }
};

// An event without a UID is named by its content alone, as the calendar server's reader names it:
// the same event in a calendar file, in another folder, in an item file of a calendar folder or
// handed over by the server has one name, and no name holds a path. DTSTAMP, the moment the text
// was written, is no content; an event copied whole into one file is numbered after the first.
TEST(FileCalendarReader, AnEventWithoutAUidIsNamedByItsContentAloneAsTheServerNamesIt)
{
    const auto unnamed = [](const char* title, const char* start, const char* stamp = "20250601T080000Z") -> QByteArray {
        return QByteArray("BEGIN:VEVENT\r\nDTSTAMP:") + stamp + "\r\nSUMMARY:" + title +
               "\r\nDTSTART;TZID=Europe/Berlin:" + start + "\r\nDURATION:PT1H\r\nEND:VEVENT\r\n";
    };
    const QByteArray standUp = unnamed("Stand-up", "20250602T090000");
    const QByteArray review = unnamed("Review", "20250602T110000");
    // Identifiers by title, the copied event's after its original's.
    const auto identifiers = [](FileStoreFixture& f, const char* file) {
        const QString id = fileCalendarId(f.path(file));
        EXPECT_TRUE(f.indexed(id)) << file;
        const DayRange range = dayRange(QDate(2025, 6, 2), "Europe/Berlin");
        std::vector<std::pair<QString, QString>> named;
        for (const CalendarStoreEvent& e : f.store->events(range.start, range.end, id, range.calendar).value_or(
                 std::vector<CalendarStoreEvent>{}))
            named.emplace_back(e.title.value_or(QString()), e.eventIdentifier.value_or(QString()));
        std::sort(named.begin(), named.end());
        return named;
    };
    // The name the calendar server's reader gives the event it hands over.
    const auto served = [](const QByteArray& event) {
        icalcomponent* component = icalparser_parse_string(event.constData());
        const std::optional<CalendarItemComponent> read =
            component ? CalendarItemReader().readEvent(component) : std::nullopt;
        if (component)
            icalcomponent_free(component);
        return read ? read->uid : QString();
    };

    FileStoreFixture here;
    writeFile(here.path("team.ics"), calendarText(standUp + review + standUp));
    writeFile(here.path("other.ics"), calendarText(standUp));
    writeFile(here.path("work/item-7.ics"), calendarText(standUp));
    here.open();
    FileStoreFixture elsewhere;
    writeFile(elsewhere.path("team.ics"), calendarText(unnamed("Stand-up", "20250602T090000", "20250610T170000") +
                                                       review + standUp));
    elsewhere.open();

    const auto named = identifiers(here, "team.ics");
    ASSERT_EQ(named.size(), 3u);
    for (const auto& [title, identifier] : named) {
        EXPECT_FALSE(identifier.isEmpty()) << title.toStdString();
        EXPECT_FALSE(identifier.contains(u'/')) << identifier.toStdString();
    }
    EXPECT_EQ(named[0].first, QStringLiteral("Review"));
    EXPECT_EQ(named[1].first, QStringLiteral("Stand-up"));
    EXPECT_EQ(named[2].second, named[1].second + QStringLiteral("#2"));
    EXPECT_NE(named[0].second, named[1].second);
    EXPECT_EQ(identifiers(elsewhere, "team.ics"), named);
    for (const char* file : {"other.ics", "work"}) {
        const auto one = identifiers(here, file);
        ASSERT_EQ(one.size(), 1u) << file;
        EXPECT_EQ(one[0].second, named[1].second) << file;
    }
    EXPECT_EQ(served(standUp), named[1].second);
    EXPECT_EQ(served(unnamed("Stand-up", "20250602T090000", "20250610T170000")), named[1].second);
    EXPECT_EQ(served(review), named[0].second);
    EXPECT_NE(served(unnamed("Stand-up", "20250602T093000")), named[1].second);
}

// A series without a UID and its moved occurrence are one series where the text holds only that
// series, as an item file of a calendar folder does: the occurrence shows once, where it was moved
// to. With two such series nothing says whose the moved occurrence is, and it stands alone.
TEST(FileCalendarReader, AMovedOccurrenceWithoutAUidJoinsTheTextsOneSeriesWithoutAUid)
{
    const auto series = [](const char* title, const char* start) -> QByteArray {
        return QByteArray("BEGIN:VEVENT\r\nSUMMARY:") + title + "\r\nDTSTART;TZID=Europe/Berlin:" + start +
               "\r\nDURATION:PT1H\r\nRRULE:FREQ=DAILY;COUNT=3\r\nEND:VEVENT\r\n";
    };
    const QByteArray moved = "BEGIN:VEVENT\r\nSUMMARY:Moved\r\nRECURRENCE-ID;TZID=Europe/Berlin:20250603T090000\r\n"
                             "DTSTART;TZID=Europe/Berlin:20250603T110000\r\nDURATION:PT1H\r\nEND:VEVENT\r\n";
    FileStoreFixture f;
    writeFile(f.path("work/series.ics"), calendarText(series("Daily", "20250602T090000") + moved));
    writeFile(f.path("two.ics"),
              calendarText(series("Daily", "20250602T090000") + series("Other", "20250602T140000") + moved));
    f.open();
    const QString folder = fileCalendarId(f.path("work"));
    ASSERT_TRUE(f.indexed(folder));
    EXPECT_EQ(f.titlesOn(folder, QDate(2025, 6, 2)), QStringList{QStringLiteral("Daily")});
    EXPECT_EQ(f.titlesOn(folder, QDate(2025, 6, 3)), QStringList{QStringLiteral("Moved")});
    EXPECT_EQ(f.titlesOn(folder, QDate(2025, 6, 4)), QStringList{QStringLiteral("Daily")});

    const QString two = fileCalendarId(f.path("two.ics"));
    ASSERT_TRUE(f.indexed(two));
    EXPECT_EQ(f.titlesOn(two, QDate(2025, 6, 3)),
              (QStringList{QStringLiteral("Daily"), QStringLiteral("Moved"), QStringLiteral("Other")}));
}

TEST(FileCalendarReader, EveryDayOfTheTableReadsAsWritten)
{
    FileStoreFixture f;
    writeTableFolder(f.path("table"));
    f.open();
    const QString id = fileCalendarId(f.path("table"));
    ASSERT_TRUE(f.indexed(id));
    for (const TableDay& row : tableDays())
        expectDay(*f.store, id, row);
    // Files know no user: an attendee is never the user.
    EXPECT_EQ(userDeclinedTheTalk(*f.store, id), false);
}

TEST(FileCalendarReader, FindsFoldersFilesAndAccountsTwoLevelsBelowEachRootOnce)
{
    FileStoreFixture f;
    QTemporaryDir second;
    writeFile(f.path("work/displayname"), "  Arbeit \n");
    writeFile(f.path("work/a.ics"), meeting("a", "20250602T090000", "20250602T100000"));
    writeFile(f.path("personal.ics"), calendarText({}, "Privat"));
    writeFile(f.path("account/team/b.ics"), meeting("b", "20250602T090000", "20250602T100000"));
    writeFile(f.path("account/plain.ics"), calendarText({}));
    writeFile(f.path("account/team/deeper/c.ics"), meeting("c", "20250602T090000", "20250602T100000"));
    writeFile(f.path("notes.txt"), "not a calendar");
    // Named like calendars, but none parses as one: random bytes, plain text, a bare event.
    QByteArray noise(4096, '\0');
    for (int i = 0; i < noise.size(); ++i)
        noise[i] = char((i * 7919 + 13) % 251);
    writeFile(f.path("random.ics"), noise);
    writeFile(f.path("account/notes.ics"), "Shopping: milk, bread\n");
    writeFile(f.path("empty.ics"), "");
    writeFile(f.path("bare.ics"), "BEGIN:VEVENT\r\nUID:bare\r\nDTSTART:20250602T090000Z\r\nEND:VEVENT\r\n");
    writeFile(second.filePath(QStringLiteral("home/displayname")), "Zuhause");
    // The first root once more, through a link: its calendars are listed once.
    QTemporaryDir links;
    ASSERT_TRUE(QFile::link(f.root.path(), links.filePath(QStringLiteral("again"))));
    f.store = std::make_unique<SystemCalendarStore>(SystemCalendarStoreEnvironment{
        .fileRoots = QStringList{f.root.path(), second.path(), links.filePath(QStringLiteral("again")),
                                 second.filePath(QStringLiteral("missing"))},
        .readsCalendarServer = false,
        .scheduleDelayedCall = f.calls.scheduler()});
    ASSERT_TRUE(f.indexed(fileCalendarId(second.filePath(QStringLiteral("home")))));

    const std::vector<CalendarStoreCalendar> expected{
        {fileCalendarId(f.path("account/plain.ics")), QStringLiteral("plain"), QStringLiteral("account")},
        {fileCalendarId(f.path("account/team")), QStringLiteral("team"), QStringLiteral("account")},
        {fileCalendarId(f.path("personal.ics")), QStringLiteral("Privat"), std::nullopt},
        {fileCalendarId(f.path("work")), QStringLiteral("Arbeit"), std::nullopt},
        {fileCalendarId(second.filePath(QStringLiteral("home"))), QStringLiteral("Zuhause"), std::nullopt},
    };
    EXPECT_EQ(f.store->calendars(), expected);
    EXPECT_TRUE(f.store->calendars().front().identifier.startsWith(QStringLiteral("file:/")));
    EXPECT_EQ(f.titlesOn(fileCalendarId(f.path("account/team")), QDate(2025, 6, 2)), QStringList{QStringLiteral("Meeting")});
    EXPECT_FALSE(f.store->containsCalendar(fileCalendarId(f.path("account/team/deeper"))));
    EXPECT_FALSE(f.store->events(Date{0}, Date{1}, QStringLiteral("file:/nowhere"), Calendar()).has_value());
    EXPECT_EQ(f.store->authorizationStatus(), CalendarAccessState::fullAccess);
}

// A listing worker waits for the first index; the GUI thread may be waiting for that worker (at
// quit, with no event loop turning), so the index must reach the worker without the GUI thread.
TEST(FileCalendarReader, AListingOffTheGuiThreadGetsTheFirstIndexWhileTheGuiThreadWaitsForIt)
{
    QTemporaryDir root;
    writeFile(root.filePath(QStringLiteral("personal.ics")), calendarText({}, "Privat"));
    ManualDelayedCalls calls;
    FileCalendarReader reader(QStringList{root.path()}, calls.scheduler());
    std::vector<CalendarStoreCalendar> listed;
    std::thread listing([&] { listed = reader.calendars(); });
    listing.join();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed.front().title, QStringLiteral("Privat"));
}

TEST(FileCalendarReader, AMalformedItemIsSkippedAndAnUnreadableOneMakesTheDayAbsent)
{
    FileStoreFixture f;
    writeFile(f.path("work/good.ics"), meeting("good", "20250602T090000", "20250602T100000", "Good"));
    writeFile(f.path("work/garbage.ics"), "this is no calendar at all\n");
    writeFile(f.path("work/no-start.ics"),
              calendarText("BEGIN:VEVENT\r\nUID:no-start\r\nSUMMARY:Broken\r\nDTSTART:tomorrow\r\nEND:VEVENT\r\n"));
    writeFile(f.path("work/truncated.ics"), "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:cut\r\nSUMMARY:Cut");
    f.open();
    const QString id = fileCalendarId(f.path("work"));
    ASSERT_TRUE(f.indexed(id));
    EXPECT_EQ(f.titlesOn(id, QDate(2025, 6, 2)), QStringList{QStringLiteral("Good")});

    // An item whose read fails (here with EIO: the process's own memory file at offset 0) is no
    // empty item: the day is absent until it reads again.
    ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/mem"), f.path("work/unreadable.ics")));
    f.store->reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.titlesOn(id, QDate(2025, 6, 2)).has_value(); }, settleTimeoutMs));
    EXPECT_TRUE(f.store->containsCalendar(id));

    ASSERT_TRUE(QFile::remove(f.path("work/unreadable.ics")));
    f.store->reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.titlesOn(id, QDate(2025, 6, 2)).has_value(); }, settleTimeoutMs));
    EXPECT_EQ(f.titlesOn(id, QDate(2025, 6, 2)), QStringList{QStringLiteral("Good")});
}

TEST(FileCalendarReader, EditsReplacementsAndDeletionsAreNoticedOnceTheFilesSettle)
{
    FileStoreFixture f;
    writeFile(f.path("work/a.ics"), meeting("a", "20250602T090000", "20250602T100000", "A"));
    writeFile(f.path("work/b.ics"), meeting("b", "20250602T110000", "20250602T120000", "B"));
    f.open();
    int notices = 0;
    f.store->setChangeHandler([&notices] { ++notices; });
    const QString id = fileCalendarId(f.path("work"));
    ASSERT_TRUE(f.indexed(id));
    // The first index can be read before the GUI thread hears that it was built; its own notice
    // comes then, and must not be taken for the notice of the first edit below.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            firePending(f.calls);
            return notices == 1;
        },
        settleTimeoutMs));
    notices = 0;
    const QDate day(2025, 6, 2);

    // Nothing is read again before the planned settling runs; then the notice follows (a late
    // event of the same write may plan another round, which reads nothing new).
    const auto settle = [&](int expectedNotices) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return anyPending(f.calls); }, settleTimeoutMs));
        EXPECT_EQ(notices, expectedNotices - 1);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                firePending(f.calls);
                return notices == expectedNotices;
            },
            settleTimeoutMs));
    };

    writeFile(f.path("work/a.ics"), meeting("a", "20250602T090000", "20250602T100000", "A edited"));
    settle(1);
    EXPECT_EQ(f.titlesOn(id, day), (QStringList{QStringLiteral("A edited"), QStringLiteral("B")}));

    // An atomic replace: a new file renamed over the old one.
    writeFile(f.path("work/.b.ics.new"), meeting("b", "20250602T110000", "20250602T120000", "B replaced"));
    ASSERT_EQ(std::rename(QFile::encodeName(f.path("work/.b.ics.new")).constData(),
                          QFile::encodeName(f.path("work/b.ics")).constData()),
              0);
    settle(2);
    EXPECT_EQ(f.titlesOn(id, day), (QStringList{QStringLiteral("A edited"), QStringLiteral("B replaced")}));

    // The replaced file is watched again: editing it in place is noticed too.
    writeFile(f.path("work/b.ics"), meeting("b", "20250602T110000", "20250602T120000", "B edited again"));
    settle(3);
    EXPECT_EQ(f.titlesOn(id, day), (QStringList{QStringLiteral("A edited"), QStringLiteral("B edited again")}));

    ASSERT_TRUE(QFile::remove(f.path("work/a.ics")));
    settle(4);
    EXPECT_EQ(f.titlesOn(id, day), QStringList{QStringLiteral("B edited again")});

    // Without a handler the files are still read again, but nobody is told.
    f.store->setChangeHandler({});
    writeFile(f.path("work/b.ics"), meeting("b", "20250602T110000", "20250602T120000", "B unheard"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            firePending(f.calls);
            return f.titlesOn(id, day) == QStringList{QStringLiteral("B unheard")};
        },
        settleTimeoutMs));
    EXPECT_EQ(notices, 4);
}

// A sync tool adds, renames and removes item files in a folder; no file that was watched before
// changes, so only the folder can tell.
TEST(FileCalendarReader, ItemFilesAddedRenamedOrRemovedInAFolderAreNoticed)
{
    FileStoreFixture f;
    writeFile(f.path("work/a.ics"), meeting("a", "20250602T090000", "20250602T100000", "A"));
    f.open();
    const QString id = fileCalendarId(f.path("work"));
    ASSERT_TRUE(f.indexed(id));
    const QDate day(2025, 6, 2);
    const auto reads = [&](const QStringList& titles) {
        return QTest::qWaitFor(
            [&] {
                firePending(f.calls);
                return f.titlesOn(id, day) == titles;
            },
            settleTimeoutMs);
    };

    writeFile(f.path("work/b.ics"), meeting("b", "20250602T110000", "20250602T120000", "B added"));
    EXPECT_TRUE(reads({QStringLiteral("A"), QStringLiteral("B added")}));

    // Written under a name that is no item, then renamed to one.
    writeFile(f.path("work/c.tmp"), meeting("c", "20250602T130000", "20250602T140000", "C renamed"));
    ASSERT_TRUE(QFile::rename(f.path("work/c.tmp"), f.path("work/c.ics")));
    EXPECT_TRUE(reads({QStringLiteral("A"), QStringLiteral("B added"), QStringLiteral("C renamed")}));

    // Renamed away from an item name: it is gone, though the file itself is untouched.
    ASSERT_TRUE(QFile::rename(f.path("work/b.ics"), f.path("work/b.ics.bak")));
    EXPECT_TRUE(reads({QStringLiteral("A"), QStringLiteral("C renamed")}));
}

// A sync tool writes as soon as the first listing is there, before this thread has taken the
// listing's paths into its watch: the watch never hears of that write, and still it is read.
TEST(FileCalendarReader, AFileWrittenBetweenTheFirstListingAndItsWatchIsRead)
{
    const struct {
        const char* name;
        const char* file;
        QStringList titles;
    } rows[] = {
        {"a new item file", "work/b.ics", {QStringLiteral("A"), QStringLiteral("B written")}},
        {"the listed item file rewritten", "work/a.ics", {QStringLiteral("B written")}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        FileStoreFixture f;
        writeFile(f.path("work/a.ics"), meeting("a", "20250602T090000", "20250602T100000", "A"));
        f.open();
        const QString id = fileCalendarId(f.path("work"));
        // Waits without serving this thread's events: the listing's paths are not yet watched.
        QDeadlineTimer deadline(settleTimeoutMs);
        while (!f.store->containsCalendar(id) && !deadline.hasExpired())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_TRUE(f.store->containsCalendar(id));
        writeFile(f.path(row.file), meeting("b", "20250602T110000", "20250602T120000", "B written"));
        // Read again only once the files settled.
        ASSERT_TRUE(QTest::qWaitFor([&] { return anyPending(f.calls); }, settleTimeoutMs));
        EXPECT_EQ(f.titlesOn(id, QDate(2025, 6, 2)), QStringList{QStringLiteral("A")});
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                firePending(f.calls);
                return f.titlesOn(id, QDate(2025, 6, 2)) == row.titles;
            },
            settleTimeoutMs));
    }
}

// What a build read of its watched paths, against what they hold now.
TEST(FileCalendarIndex, TellsWhetherAWatchedPathChangedSinceTheBuild)
{
    QTemporaryDir root;
    writeFile(root.filePath(QStringLiteral("work/a.ics")), meeting("a", "20250602T090000", "20250602T100000"));
    const FileCalendarIndex index = FileCalendarIndex::build({root.path()});
    const QString folder = QFileInfo(root.filePath(QStringLiteral("work"))).canonicalFilePath();
    const QString file = folder + QStringLiteral("/a.ics");
    ASSERT_TRUE(index.watchedPaths().contains(folder));
    ASSERT_TRUE(index.watchedPaths().contains(file));
    EXPECT_FALSE(index.changedSince(index.watchedPaths()));
    EXPECT_TRUE(index.changedSince({root.filePath(QStringLiteral("elsewhere"))}));

    // Something no item: the folder lists it all the same.
    writeFile(root.filePath(QStringLiteral("work/notes.txt")), "x");
    EXPECT_TRUE(index.changedSince({folder}));
    EXPECT_FALSE(index.changedSince({file}));
    writeFile(file, meeting("a", "20250602T090000", "20250602T103000", "Longer"));
    EXPECT_TRUE(index.changedSince({file}));
}

// A file beyond the bound is neither read nor offered, and is named; the calendar it lies in keeps
// its other items. The large files are sparse: nothing of them is written to the disk.
TEST(FileCalendarIndex, AFileBeyondTheBoundIsSkippedAndNamed)
{
    QTemporaryDir root;
    writeFile(root.filePath(QStringLiteral("work/a.ics")), meeting("a", "20250602T090000", "20250602T100000", "A"));
    const auto sparse = [&](const char* relative, qint64 size) {
        const QString path = root.filePath(QString::fromLatin1(relative));
        writeFile(path, meeting("big", "20250602T110000", "20250602T120000", "Big"));
        QFile file(path);
        EXPECT_TRUE(file.resize(size));
        return QFileInfo(path).canonicalFilePath();
    };
    const QString inFolder = sparse("work/big.ics", FileCalendarIndex::largestFile + 1);
    const QString single = sparse("huge.ics", 100 * 1024 * 1024);

    const FileCalendarIndex index = FileCalendarIndex::build({root.path()});
    EXPECT_EQ(index.tooLargeFiles(), (QStringList{single, inFolder}));
    EXPECT_EQ(index.parsedFiles(), 1);
    ASSERT_EQ(index.calendars().size(), 1u);
    const QString work = index.calendars().front().identifier;
    const DayRange range = dayRange(QDate(2025, 6, 2), "Europe/Berlin");
    const auto events = index.events(range.start, range.end, work, range.calendar);
    ASSERT_TRUE(events);
    ASSERT_EQ(events->size(), 1u);
    EXPECT_EQ(events->front().title, QStringLiteral("A"));

    // Back under the bound, it is read.
    QFile(inFolder).resize(0);
    writeFile(inFolder, meeting("big", "20250602T110000", "20250602T120000", "Big"));
    const FileCalendarIndex again = FileCalendarIndex::build({root.path()}, &index);
    EXPECT_EQ(again.tooLargeFiles(), QStringList{single});
    EXPECT_EQ(again.events(range.start, range.end, work, range.calendar)->size(), 2u);
}

TEST(FileCalendarIndex, ANewBuildParsesOnlyTheFilesThatChanged)
{
    QTemporaryDir root;
    for (const char* uid : {"a", "b", "c"})
        writeFile(root.filePath(QStringLiteral("work/%1.ics").arg(QLatin1String(uid))),
                  meeting(uid, "20250602T090000", "20250602T100000"));
    const FileCalendarIndex first = FileCalendarIndex::build({root.path()});
    ASSERT_EQ(first.parsedFiles(), 3);
    ASSERT_EQ(first.entries().size(), 1u);

    writeFile(root.filePath(QStringLiteral("work/b.ics")), meeting("b", "20250602T140000", "20250602T150000", "Moved"));
    const FileCalendarIndex second = FileCalendarIndex::build({root.path()}, &first);
    EXPECT_EQ(second.parsedFiles(), 1);
    ASSERT_EQ(second.entries().front().files.size(), 3u);
    EXPECT_EQ(second.entries().front().files[0], first.entries().front().files[0]);
    EXPECT_NE(second.entries().front().files[1], first.entries().front().files[1]);
    EXPECT_EQ(second.entries().front().files[2], first.entries().front().files[2]);

    const FileCalendarIndex third = FileCalendarIndex::build({root.path()}, &second);
    EXPECT_EQ(third.parsedFiles(), 0);
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
