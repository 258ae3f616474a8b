/*
 * Checks a store that opens with the weeks around the selected day and reads the rest of its log
 * later, either in a background job or when a question needs it. The DeferredDays fixture writes a
 * log to a temporary store file and opens stores on it; many tests compare such a store with one
 * that got the same log from memory in a single load. Further tests cover a rest that cannot be
 * read, logs kept in another zone, and stored rows or settings on days no calendar can place,
 * which must survive saves and be named in a banner.
 */
#include "store/WorklogStore.h"
#include "store/WorklogStoreBanners.h"
#include "store/WorklogStoreDayQueries.h"
#include "store/WorklogStoreLogQueries.h"
#include "store/WorklogStoreReferences.h"
#include "store/WorklogStoreSaving.h"
#include "store/WorklogStoreSchedules.h"
#include "store/WorklogStoreSearch.h"
#include "store/WorklogStoreStatistics.h"
#include "store/WorklogStoreStorage.h"

#include "StoreTestSupport.h"

#include "domain/references/ReferenceIndex.h"
#include "foundation/core/Json.h"
#include "foundation/l10n/CountText.h"
#include "persistence/DatabaseWorklogPersistence.h"
#include "support/TestSupport.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <atomic>
#include <cmath>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace test;

// The store file, counting the reads of the days left for later and the saves.
class CountingPersistence final : public WorklogPersistence {
public:
    explicit CountingPersistence(const QString& path) : m_file(QStringLiteral("KavelWorklog"), false, path) {}

    std::optional<WorklogSnapshot> load() override { return m_file.load(); }
    void save(const WorklogSnapshot& snapshot) override
    {
        // Counted before the write, so a save that fails is counted as well.
        ++saves;
        m_file.save(snapshot);
    }
    // Hands the staged load through and wraps its second half, so the count rises when the
    // remaining days are actually read and not when the log is opened.
    std::optional<StagedSnapshot> loadStaged(const LaterDays& later, std::optional<FirstDays> first) override
    {
        std::optional<StagedSnapshot> staged = m_file.loadStaged(later, first);
        // An empty readLater stays empty, so the store can still see that nothing was left for
        // later. The wrapper holds its own copies of the reader and of the shared counter and does
        // not refer to this object, which may be gone when the job runs.
        if (staged && staged->readLater)
            staged->readLater = [read = staged->readLater, reads = laterReads] {
                ++*reads;
                return read();
            };
        return staged;
    }

    // Atomic because the read can happen on a thread of the pool while the test looks at the
    // count, and shared because the wrapped reader keeps it too.
    std::shared_ptr<std::atomic<int>> laterReads = std::make_shared<std::atomic<int>>(0);
    int saves = 0;

private:
    DatabaseWorklogPersistence m_file;
};

// A Tuesday, 4 November 2025. It has to be a working day, since the set-up fills no others, and it
// must lie far outside the first weeks so that touching it brings in the rest.
const Date farDay = dayKey(today.addDays(-120));

// Eight months of working days up to three weeks ahead, two entries each, a calendar copy every
// tenth day and one title only the far day has; in a store file.
class DeferredDays : public ::testing::Test {
protected:
    // Builds the log, keeps its stored form for comparison and writes it to the store file. The
    // ids come from one running counter, so no two blocks share an id.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        WorklogDays days;
        int n = 0;
        for (QDate d = today.addDays(-240); d <= today.addDays(21); d = d.addDays(1)) {
            if (d.dayOfWeek() > 5)
                continue;
            std::vector<TimeBlock>& list = days[dayKey(d)];
            list = {block(++n, 480, 540), block(++n, 600, 660)};
            if (n % 20 == 0)
                list.push_back(calendarCopy(++n, 700, 730));
        }
        // Works because the loop has already filled this day; front() on an empty list would be
        // undefined.
        days[farDay].front().title = QStringLiteral("Jahresabschluss #[Bilanz]");
        m_stored = StoreFixture::storedForm(std::move(days));
        DatabaseWorklogPersistence(QStringLiteral("KavelWorklog"), false, path()).save(m_stored);
    }

    QString path() const { return m_dir.filePath(QStringLiteral("log.store")); }

    // With `hold`, the background job waits in `held` until the test runs it (or the store
    // needs the days and reads them itself); otherwise it runs on the thread pool.
    std::unique_ptr<WorklogStore> open(const std::shared_ptr<WorklogPersistence>& persistence, bool hold = true)
    {
        // The store gets pointers into m_fakes, so the fixture has to outlive it. The stores are
        // locals of the test bodies and are gone before the fixture's members.
        WorklogStoreEnvironment environment = m_fakes.environment();
        if (hold)
            environment.runInBackground = [this](std::function<void()> job) { held.push_back(std::move(job)); };
        return std::make_unique<WorklogStore>(at(today, 10), Calendar(berlin), m_fakes.calendarService, persistence,
                                              WorklogInitialContent::empty, false, true, m_fakes.backup,
                                              &m_fakes.defaults, environment);
    }

    // The same log loaded all at once.
    std::unique_ptr<WorklogStore> reference()
    {
        // In memory the whole log arrives in the first load and no job is queued, which is why the
        // tests can expect a single held job after opening both kinds of store.
        return open(std::make_shared<MemoryWorklogPersistence>(m_stored));
    }

    QTemporaryDir m_dir;
    StoreFixture m_fakes;
    WorklogSnapshot m_stored;
    // Jobs that a test does not run are dropped with the fixture. Tests that open several stores
    // clear the list first, so that front() is the job of the store at hand.
    std::vector<std::function<void()>> held;
};

// Goes from questions the first weeks can answer, with no further read, to one about the far day,
// which fetches the rest at once and a single time.
TEST_F(DeferredDays, TheWeeksAroundTheSelectedDayComeAtOnceAndTheRestWhenSomethingNeedsIt)
{
    auto persistence = std::make_shared<CountingPersistence>(path());
    auto store = open(persistence);
    const auto whole = reference();
    ASSERT_EQ(held.size(), 1u);

    // What the window shows first: the day, its week, the weeks around it, recent activities.
    const Date now = at(today, 10);
    // Counted from Wednesday 4 March, -16 is the Monday two weeks before this week's and 18 the
    // Sunday two weeks after this week's, so the offsets touch both edges of a five-week span.
    for (const int offset : {0, -16, -1, 6, 18}) {
        const Date day = at(today.addDays(offset), 10);
        EXPECT_EQ(storeDayQueries(*store).blocks(day), storeDayQueries(*whole).blocks(day)) << offset;
        EXPECT_EQ(storeDayQueries(*store).openSlots(day, now), storeDayQueries(*whole).openSlots(day, now)) << offset;
    }
    EXPECT_EQ(storeLogQueries(*store).recentActivities(now, 5), storeLogQueries(*whole).recentActivities(now, 5));
    EXPECT_TRUE(storeLogQueries(*store).hasRecordedEntries());
    // Must be checked before the far day is asked for, because that question triggers the read.
    EXPECT_EQ(*persistence->laterReads, 0);

    EXPECT_EQ(storeDayQueries(*store).blocks(farDay), storeDayQueries(*whole).blocks(farDay));
    EXPECT_EQ(*persistence->laterReads, 1);
    EXPECT_EQ(store->allDays(), whole->allDays());
    EXPECT_EQ(storeSaving(*store).snapshot(), storeSaving(*whole).snapshot());
    // The state the store believes to be on disk has to include the late days too, or the next
    // save would compare against a partial log.
    EXPECT_EQ(WorklogStoreProbe::lastSavedSnapshot(*store), WorklogStoreProbe::lastSavedSnapshot(*whole));
    EXPECT_EQ(WorklogStoreProbe::liveCalendarDates(*store), WorklogStoreProbe::liveCalendarDates(*whole));
    // Loaded in its own zone, the log is held once: no saved day apart from the store's.
    EXPECT_EQ(WorklogStoreProbe::savedDaysApart(*store), 0u);
    EXPECT_EQ(WorklogStoreProbe::savedDaysApart(*whole), 0u);

    // The background job comes too late to read anything again.
    held.front()();
    // The job finds the days already there and leaves both the count and the log as they are.
    EXPECT_EQ(*persistence->laterReads, 1);
    EXPECT_EQ(store->allDays(), whole->allDays());
}

// A log kept in another zone: the days found first and the rest, read and moved on another
// thread, land on the days a whole load puts them on.
TEST_F(DeferredDays, TheRestOfALogKeptInAnotherZoneMovesOntoTheDaysAWholeLoadGives)
{
    // The zones lie east and west of Berlin, so the stored midnights fall before Berlin's in some
    // cases and after them in others.
    for (const char* zone : {"Pacific/Auckland", "America/Santiago", "Pacific/Kiritimati"}) {
        SCOPED_TRACE(zone);
        const QTimeZone elsewhere(zone);
        WorklogSnapshot stored = m_stored;
        stored.days.clear();
        // Each day keeps its date and blocks and gets the key of that date's midnight in the other
        // zone. Read back correctly, the log has the same dates as the one in Berlin keys.
        for (const auto& [key, blocks] : m_stored.days)
            stored.days[dayKey(Calendar(berlin).localDate(key), elsewhere)] = blocks;
        stored.dayTimeZoneIdentifier = QString::fromUtf8(zone);
        DatabaseWorklogPersistence(QStringLiteral("KavelWorklog"), false, path()).save(stored);

        // Drops the job of the zone before, so the size check and front() refer to the store
        // opened next.
        held.clear();
        auto store = open(std::make_shared<CountingPersistence>(path()));
        const auto whole = open(std::make_shared<MemoryWorklogPersistence>(stored));
        ASSERT_EQ(held.size(), 1u);
        const Date now = at(today, 10);
        // Compared before the job runs, so this looks at the days of the first load; the
        // comparisons after it look at the rest.
        EXPECT_EQ(storeDayQueries(*store).blocks(now), storeDayQueries(*whole).blocks(now));
        held.front()();
        EXPECT_EQ(store->allDays(), whole->allDays());
        EXPECT_EQ(storeSaving(*store).snapshot(), storeSaving(*whole).snapshot());
        EXPECT_EQ(WorklogStoreProbe::lastSavedSnapshot(*store), WorklogStoreProbe::lastSavedSnapshot(*whole));
        EXPECT_EQ(WorklogStoreProbe::liveCalendarDates(*store), WorklogStoreProbe::liveCalendarDates(*whole));
    }
}

// A log written before the zone was kept: its keys are taken only when every one is a midnight
// here, so a key off midnight far from the first weeks fails the load as a whole load fails it,
// before anything shows, and nothing is left to come later.
TEST_F(DeferredDays, ALogWithoutItsZoneLoadsWholeOrNotAtAllLikeAWholeLoad)
{
    for (const bool offMidnight : {false, true}) {
        SCOPED_TRACE(offMidnight ? "a far key off midnight" : "every key a midnight");
        WorklogSnapshot stored = m_stored;
        stored.dayTimeZoneIdentifier.reset();
        // Moves the far day's blocks to a key one hour after midnight. The day lies 120 days back,
        // so a check limited to the first weeks would miss it.
        if (offMidnight)
            stored.days[farDay.addingSeconds(3600)] = stored.days.extract(farDay).mapped();
        DatabaseWorklogPersistence(QStringLiteral("KavelWorklog"), false, path()).save(stored);

        held.clear();
        auto persistence = std::make_shared<CountingPersistence>(path());
        auto store = open(persistence);
        const auto whole = open(std::make_shared<MemoryWorklogPersistence>(stored));
        // The whole load sets the expectation: an error for the odd key and none otherwise. The
        // staged store must then show the same message.
        EXPECT_EQ(storeBanners(*whole).persistenceErrorMessage().has_value(), offMidnight);
        EXPECT_EQ(storeBanners(*store).persistenceErrorMessage(), storeBanners(*whole).persistenceErrorMessage());
        EXPECT_EQ(WorklogStoreProbe::initialLoadFailed(*store), offMidnight);
        EXPECT_EQ(WorklogStoreProbe::persistenceWritable(*store), !offMidnight);
        EXPECT_EQ(storeDayQueries(*store).blocks(at(today, 10)), storeDayQueries(*whole).blocks(at(today, 10)));
        // Run whatever was queued, possibly nothing, to show that no late job changes the outcome.
        for (std::function<void()>& job : held)
            job();
        EXPECT_EQ(storeBanners(*store).persistenceErrorMessage(), storeBanners(*whole).persistenceErrorMessage());
        EXPECT_EQ(store->allDays(), whole->allDays());
        EXPECT_EQ(WorklogStoreProbe::lastSavedSnapshot(*store), WorklogStoreProbe::lastSavedSnapshot(*whole));

        // A failed load writes nothing over the stored log, the days it never showed included.
        storeSchedules(*store).setCoreStartMinute(500);
        storeSaving(*store).flushPersistence();
        EXPECT_EQ(persistence->saves, offMidnight ? 0 : 1);
        // Read with a separate persistence object, so the comparison is with what the file holds
        // and not with what the store remembers.
        EXPECT_EQ(DatabaseWorklogPersistence(QStringLiteral("KavelWorklog"), false, path()).load()->days, stored.days);
    }
}

// Each question is put to a newly opened store, because the first one that needs the rest would
// fetch it for those after it.
TEST_F(DeferredDays, EveryQuestionAboutTheWholeLogWaitsForTheRestAndGetsTheWholeAnswer)
{
    const Date now = at(today, 10);
    // Each case compares the staged store with the whole one. Recent activities at the current
    // time need no further read, as the first test shows; asked a year ahead, the store can no
    // longer answer from the first weeks.
    const std::vector<std::pair<const char*, std::function<bool(const WorklogStore&, const WorklogStore&)>>> cases = {
        {"days", [](const auto& s, const auto& w) { return s.allDays() == w.allDays(); }},
        {"snapshot",
         [](const auto& s, const auto& w) { return storeSaving(s).snapshot() == storeSaving(w).snapshot(); }},
        {"last saved",
         [](const auto& s, const auto& w) {
             return storeStorage(s).lastSavedSnapshot() == storeStorage(w).lastSavedSnapshot();
         }},
        {"far day",
         [](const auto& s, const auto& w) {
             return storeDayQueries(s).blocks(farDay) == storeDayQueries(w).blocks(farDay);
         }},
        {"recent activities, a year on",
         [now](const auto& s, const auto& w) {
             return storeLogQueries(s).recentActivities(now.addingSeconds(365 * 86400.0), 5) ==
                    storeLogQueries(w).recentActivities(now.addingSeconds(365 * 86400.0), 5);
         }},
        {"references",
         [](const auto& s, const auto& w) {
             return storeReferences(s).referenceIndex()->suggestions(ReferenceKind::project, QString()) ==
                    storeReferences(w).referenceIndex()->suggestions(ReferenceKind::project, QString());
         }},
    };
    for (const auto& [name, sameAnswer] : cases) {
        SCOPED_TRACE(name);
        held.clear();
        auto persistence = std::make_shared<CountingPersistence>(path());
        auto store = open(persistence);
        // The held job is not run here, so the one read counted below must come from the question
        // itself.
        EXPECT_TRUE(sameAnswer(*store, *reference()));
        EXPECT_EQ(*persistence->laterReads, 1);
    }

    // The search index is built over every day.
    auto store = open(std::make_shared<CountingPersistence>(path()));
    const WorklogSearchResults found =
        storeSearch(*store).search(QStringLiteral("Jahresabschluss"), WorklogSearchScope::allTime, std::nullopt, now);
    // Only the far day has this title, so one hit with its id shows that the index covers days
    // beyond the first weeks.
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found.front().id(), m_stored.days.at(farDay).front().id);
}

// Here the job runs on the thread pool. Its result reaches the log without a changed signal, since
// to a listener nothing has been edited.
TEST_F(DeferredDays, TheRestReadOnAnotherThreadJoinsTheLogWithoutAnAnnouncement)
{
    auto persistence = std::make_shared<CountingPersistence>(path());
    auto store = open(persistence, false);
    QSignalSpy changes(store.get(), &WorklogStore::changed);
    // Bounds the wait to ten seconds, so a job that never finishes fails the test below instead of
    // hanging it.
    const QDeadlineTimer deadline(10000);
    // The result is taken over through the event loop, and nobody else runs it during the test.
    while (WorklogStoreProbe::deferredDaysPending(*store) && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_FALSE(WorklogStoreProbe::deferredDaysPending(*store));
    EXPECT_EQ(*persistence->laterReads, 1);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(store->allDays(), reference()->allDays());
}

TEST_F(DeferredDays, ASaveBeforeTheRestCameInKeepsEveryStoredDay)
{
    auto persistence = std::make_shared<CountingPersistence>(path());
    auto store = open(persistence);
    // Opens the file anew on each call, so the checks see the saved state and nothing the store
    // has cached.
    const auto stored = [this] { return DatabaseWorklogPersistence(QStringLiteral("KavelWorklog"), false, path()).load(); };
    // A change of a setting alone makes the store save while the far days are still unread.
    storeSchedules(*store).setCoreStartMinute(500);
    storeSaving(*store).flushPersistence();
    EXPECT_EQ(persistence->saves, 1);
    // Saving brings in the rest first. A snapshot of the first weeks alone would drop the other
    // days from the file.
    EXPECT_EQ(*persistence->laterReads, 1);
    ASSERT_TRUE(stored());
    EXPECT_EQ(stored()->coreStartMinute, 500);
    EXPECT_EQ(stored()->days, m_stored.days);

    // A far day edited after it came in is saved as well.
    editDay(*store, farDay, [](auto& blocks) { blocks.pop_back(); });
    storeSaving(*store).flushPersistence();
    // The far day had two entries and loses one; the number of days stays the same, so the edit
    // removed nothing else.
    EXPECT_EQ(stored()->days.at(farDay).size(), 1u);
    EXPECT_EQ(stored()->days.size(), m_stored.days.size());
}

TEST_F(DeferredDays, ARestThatCannotBeReadKeepsTheDaysShownAndWritesNothingOverTheStoredLog)
{
    auto persistence = std::make_shared<CountingPersistence>(path());
    auto store = open(persistence);
    // Taken while the file still exists, to compare with what is shown after the failed read.
    const std::vector<TimeBlock> shown = storeDayQueries(*store).blocks(at(today, 10));
    ASSERT_FALSE(shown.empty());
    QSignalSpy changes(store.get(), &WorklogStore::changed);
    // Makes the later read fail: the store has its first weeks, and the remaining days are gone
    // from disk.
    ASSERT_TRUE(QFile::remove(path()));

    EXPECT_EQ(storeDayQueries(*store).blocks(at(today, 10)), shown);
    // This question triggers the failing read. It gets an empty day as its answer and leaves the
    // store marked as failed and not writable.
    EXPECT_TRUE(storeDayQueries(*store).blocks(farDay).empty());
    EXPECT_TRUE(storeBanners(*store).persistenceErrorMessage());
    EXPECT_FALSE(WorklogStoreProbe::persistenceWritable(*store));
    EXPECT_TRUE(WorklogStoreProbe::initialLoadFailed(*store));
    // Announced on the next turn, not in the middle of the read that found it.
    EXPECT_EQ(count(changes, WorklogStoreProperty::persistenceErrorMessage), 0);
    // Delivers the queued announcement; the count just before shows that it was not sent during
    // the query.
    QCoreApplication::processEvents();
    EXPECT_EQ(count(changes, WorklogStoreProperty::persistenceErrorMessage), 1);

    editDay(*store, dayKey(today), [](auto& blocks) { blocks.pop_back(); });
    storeSaving(*store).flushPersistence();
    // The edit is accepted in memory but does not reach the persistence, because after a failed
    // load the store holds part of the log and must not write it as the whole.
    EXPECT_EQ(persistence->saves, 0);
}

// The one value `sql` answers on the store file, read through sqlite3.
QString queryOn(const QString& path, const std::string& sql)
{
    sqlite3* db = nullptr;
    // Opened read-only, so a query neither creates a missing file nor changes the one under test.
    EXPECT_EQ(sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    QString value;
    // A NULL result counts as a failure like a missing row, so queries have to turn NULL into text
    // themselves. The text is copied into the QString here because the pointer is valid only while
    // the statement exists.
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_text(statement, 0))
        value = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    else
        ADD_FAILURE() << sqlite3_errmsg(db);
    // Finalized before closing, since sqlite3_close refuses while a statement is open. After a
    // failed prepare the statement is null, which finalize accepts.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return value;
}

// Run through sqlite3 on the store file, as a tool or another program would change it.
void execOn(const QString& path, const char* sql)
{
    sqlite3* db = nullptr;
    // A failure returns from this helper and not from the calling test.
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    // Runs a string of several statements separated by semicolons, which one of the tests below
    // uses to empty three tables.
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// What the banner says of `entries`, `dayRecords` and `settings` set aside in `file`, as the
// catalogue has it: the first kind set aside names the file, each later one follows with "Ebenso".
QString setAsideWords(std::int64_t entries, std::int64_t dayRecords, const QString& file, std::int64_t settings = 0)
{
    // In the order the banner lists them. Entries have no later wording because they come first
    // and so cannot follow another kind.
    const struct {
        std::int64_t count;
        const char16_t* first;
        const char16_t* later;
    } kinds[] = {
        {entries,
         u"%@ Einträge liegen an einem Tag, den die App nicht einordnen kann. Sie bleiben unverändert in %@ und "
         u"werden nicht angezeigt.",
         nullptr},
        {dayRecords,
         u"%@ Tagesangaben (entfernte Kalendertermine, eigene Arbeitszeiten eines Tages) liegen an einem Tag, den "
         u"die App nicht einordnen kann. Sie bleiben unverändert in %@ und werden nicht angewandt.",
         u"Ebenso %@ Tagesangaben (entfernte Kalendertermine, eigene Arbeitszeiten eines Tages), die dort "
         u"unverändert bleiben und nicht angewandt werden."},
        {settings,
         u"%@ Einstellungen (Arbeitszeitpläne, gespeicherte Statistikansichten) nennen einen Tag, den die App nicht "
         u"einordnen kann. Sie bleiben unverändert in %@ und werden nicht angewandt.",
         u"Ebenso %@ Einstellungen (Arbeitszeitpläne, gespeicherte Statistikansichten), die dort unverändert "
         u"bleiben und nicht angewandt werden."},
    };
    QStringList words;
    for (const auto& kind : kinds) {
        // A kind with nothing set aside adds no sentence and does not count as the first one.
        if (kind.count <= 0)
            continue;
        const QString count = QString::number(kind.count);
        // Whether a sentence has been written already decides the wording. For 1 entry and 2 day
        // records, the first sentence names the file and the second starts with "Ebenso 2"; for 0
        // and 2, the day records name the file. Later sentences take no file argument.
        words << (words.isEmpty() ? l10nCount(kind.first, kind.count, {count, file})
                                  : l10nCount(kind.later, kind.count, {count}));
    }
    return words.join(u' ');
}

// One row at each far end, so both signs are covered. The queries in the tests find such rows by
// abs(day) > 1e16.
const char* const twoFarBlocks =
    "INSERT INTO StoredTimeBlock (id, day, title, note, startMinute, endMinute, kindRawValue) VALUES "
    "('00000000-0000-4000-8000-0000000000F1', 1e17, 'Fern', '', 60, 90, 'logged'), "
    "('00000000-0000-4000-8000-0000000000F2', -1e17, 'Fern', '', 60, 90, 'logged')";

// Blocks, calendar suppressions and day overrides on days no calendar places: the log opens with
// everything else, the banner says what stays set aside and where, and saves keep those rows.
TEST_F(DeferredDays, RowsOnDaysNoCalendarPlacesAreSetAsideAndTheRestOfTheLogOpens)
{
    const char* const oneFarBlock = "INSERT INTO StoredTimeBlock (id, day, title, note, startMinute, endMinute, "
                                    "kindRawValue) VALUES ('00000000-0000-4000-8000-0000000000F1', -1e17, 'Fern', '', "
                                    "60, 90, 'logged')";
    const char* const farSuppression = "INSERT INTO StoredCalendarSuppression (id, day, calendarIdentifier, "
                                       "eventIdentifier) VALUES ('00000000-0000-4000-8000-0000000000F3', 1e17, 'cal', "
                                       "'far')";
    // The counts are what the banner should say: blocks as entries, suppressions and overrides
    // together as day records. The last case has one block and two day records, so it needs both
    // wordings.
    const struct {
        const char* name;
        std::vector<const char*> rows;
        // Written through the snapshot and not by SQL, so it goes into the file with the ordinary
        // save.
        bool farOverride;
        std::int64_t entries;
        std::int64_t dayRecords;
    } cases[] = {
        {"two blocks", {twoFarBlocks}, false, 2, 0},
        {"a suppression", {farSuppression}, false, 0, 1},
        {"a day override", {}, true, 0, 1},
        {"a block, a suppression and an override", {oneFarBlock, farSuppression}, true, 1, 2},
    };
    // Joins the identifying columns of the far rows into one text. The rowid is part of it, so a
    // row that was deleted and written again under another rowid would show. The coalesce calls
    // are needed because group_concat over no rows is NULL, and NULL would swallow the whole
    // concatenation.
    const std::string farRows = "SELECT coalesce((SELECT group_concat(rowid || id || quote(day) || title) FROM "
                                "StoredTimeBlock WHERE abs(day) > 1e16), '') || '|' || coalesce((SELECT "
                                "group_concat(rowid || id || quote(day) || eventIdentifier) FROM "
                                "StoredCalendarSuppression WHERE abs(day) > 1e16), '')";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Rows inserted for the case before must not be carried over.
        QFile::remove(path());
        WorklogSnapshot written = m_stored;
        if (c.farOverride)
            written.dayWorkOverrides = std::map<Date, DayWorkOverride>{{Date{-1e17}, DayWorkOverride{}}};
        DatabaseWorklogPersistence(QStringLiteral("KavelWorklog"), false, path()).save(written);
        for (const char* rows : c.rows)
            execOn(path(), rows);
        const QString before = queryOn(path(), farRows);
        // Declared outside the language loop and updated with each edit, because every pass opens
        // the file that the pass before it saved.
        WorklogDays days = m_stored.days;
        std::map<Date, DayWorkOverride> overrides;
        for (const AppLanguage language : allAppLanguages) {
            ScopedLanguage scoped(language);
            auto store = open(std::make_shared<DatabaseWorklogPersistence>(QStringLiteral("KavelWorklog"), false,
                                                                           path()),
                              false);
            EXPECT_FALSE(storeBanners(*store).persistenceErrorMessage());
            EXPECT_TRUE(WorklogStoreProbe::persistenceWritable(*store));
            EXPECT_TRUE(store->allDays() == days);
            EXPECT_EQ(storeSchedules(*store).dayWorkOverrides(), overrides);
            EXPECT_EQ(storeBanners(*store).setAsideNotice(), setAsideWords(c.entries, c.dayRecords, path()));
            EXPECT_FALSE(storeBanners(*store).statusMessage());

            // Edits save, and the rows set aside stay as they are.
            const QString title = QStringLiteral("Bilanz %1").arg(toText(language));
            // Differs from language to language, so each pass has a real edit to save.
            editDay(*store, farDay, [&](auto& blocks) { blocks.front().title = title; });
            days[farDay].front().title = title;
            // The number of overrides so far serves as the offset: the first pass uses today, the
            // second yesterday, so each pass adds a new day.
            const Date overridden = dayKey(today.addDays(-int(overrides.size())));
            storeSchedules(*store).setDayWorkOverride(DayWorkOverride{}, overridden);
            overrides[overridden] = DayWorkOverride{};
            storeSaving(*store).flushPersistence();
            EXPECT_FALSE(storeBanners(*store).persistenceErrorMessage());
            // Covers the far blocks and suppressions. A far override is not in this query; that it
            // is still stored shows in the day record count checked below.
            EXPECT_EQ(queryOn(path(), farRows), before);
            DatabaseWorklogPersistence file(QStringLiteral("KavelWorklog"), false, path());
            const std::optional<WorklogSnapshot> stored = file.load();
            ASSERT_TRUE(stored);
            EXPECT_EQ(stored->days.at(farDay).front().title, title);
            EXPECT_EQ(file.setAsideEntries(), (SetAsideEntries{c.entries, c.dayRecords, path()}));
        }
    }
}

// Work schedules and saved statistics views that name a day no calendar places: the log opens
// with the other settings in use, the banner counts them with the rows set aside, and saves of
// edited entries and schedules write them back as stored.
TEST_F(DeferredDays, SettingsThatNameADayNoCalendarPlacesAreSetAsideAndKeptAsStored)
{
    const auto schedule = [](Date from) {
        return EffectiveWorkSchedule{from, {{3, WorkWindow{480, 600}}, {4, WorkWindow{540, 1020}}}};
    };
    // Builds a view with a custom period, the kind whose start and end dates are used and
    // therefore have to be placeable.
    const auto view = [](int n, Date start, Date end) {
        SavedStatisticsView v{numberedId(900 + n), QStringLiteral("Ansicht %1").arg(n), StatisticsQuery::fresh(start)};
        v.query.period = StatisticsPeriod::custom;
        v.query.customEnd = end;
        return v;
    };
    const Date placedDay = dayKey(today.addDays(-30));
    const EffectiveWorkSchedule placedSchedule = schedule(placedDay);
    const SavedStatisticsView placedView = view(1, placedDay, dayKey(today));
    // A view of another period keeps its unread custom dates and stays in use.
    SavedStatisticsView monthView = view(2, Date{1e17}, Date{1e17});
    monthView.query.period = StatisticsPeriod::month;
    // Each case lists what is stored, what should be in use after loading, how many settings are
    // set aside, and where the unplaced ones should stand after the final edit.
    const struct {
        const char* name;
        std::vector<EffectiveWorkSchedule> schedules;
        std::vector<SavedStatisticsView> views;
        std::vector<EffectiveWorkSchedule> schedulesInUse;
        std::vector<SavedStatisticsView> viewsInUse;
        std::int64_t aside;
        // The places of the unplaced schedules and views once a schedule is set from today and
        // every view in use removed: where they were stored, as far as the shorter list reaches.
        std::vector<int> schedulePlaces;
        // In the last case the far views are stored at 0 and 2 around the month view. Once that is
        // removed the list has two elements, so the second far view moves to 1. The far schedules
        // stay at 1 and 2, as the placed one still stands before them.
        std::vector<int> viewPlaces;
    } cases[] = {
        {"a schedule from 1e17", {schedule(Date{1e17})}, {}, {}, {}, 1, {0}, {}},
        {"a schedule from -1e17", {schedule(Date{-1e17})}, {}, {}, {}, 1, {0}, {}},
        {"a placed schedule beside an unplaced one",
         {schedule(Date{-1e17}), placedSchedule},
         {placedView},
         {placedSchedule},
         {placedView},
         1,
         {0},
         {}},
        {"a statistics range from -1e17", {}, {view(3, Date{-1e17}, dayKey(today)), placedView}, {}, {placedView}, 1,
         {}, {0}},
        {"a statistics range up to 1e17", {placedSchedule}, {placedView, view(3, placedDay, Date{1e17})},
         {placedSchedule}, {placedView}, 1, {}, {0}},
        {"schedules and views of both ends",
         {placedSchedule, schedule(Date{1e17}), schedule(Date{-1e17})},
         {view(3, Date{1e17}, Date{1e17}), monthView, view(4, Date{-1e17}, Date{-1e17})},
         {placedSchedule},
         {monthView},
         4,
         {1, 2},
         {0, 1}},
    };
    // Reads the raw JSON from the settings column and not a loaded snapshot, because loading
    // leaves the unplaced values out. A member that is not stored gives an undefined value, which
    // still compares equal before and after.
    const auto storedSettings = [&](QLatin1StringView member) {
        return json::parse(queryOn(path(), "SELECT settings FROM StoredReminderPreferences").toUtf8())
            .toObject()
            .value(member);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path());
        WorklogSnapshot written = m_stored;
        // A case without schedules leaves the snapshot's own value untouched instead of storing an
        // empty list.
        if (!c.schedules.empty())
            written.workSchedules = c.schedules;
        if (!c.views.empty())
            written.statisticsConfiguration = StatisticsConfiguration{{}, {}, c.views};
        DatabaseWorklogPersistence(QStringLiteral("KavelWorklog"), false, path()).save(written);
        // Taken right after the first save, before any store has opened the file.
        const QJsonValue schedulesBefore = storedSettings(QLatin1StringView("workSchedules"));
        const QJsonValue statisticsBefore = storedSettings(QLatin1StringView("statisticsConfiguration"));
        WorklogDays days = m_stored.days;
        for (const AppLanguage language : allAppLanguages) {
            ScopedLanguage scoped(language);
            auto store = open(std::make_shared<DatabaseWorklogPersistence>(QStringLiteral("KavelWorklog"), false,
                                                                           path()),
                              false);
            ASSERT_FALSE(storeBanners(*store).persistenceErrorMessage());
            EXPECT_TRUE(store->allDays() == days);
            EXPECT_EQ(storeSchedules(*store).workSchedules(), c.schedulesInUse);
            EXPECT_EQ(storeStatistics(*store).statisticsConfiguration().savedViews, c.viewsInUse);
            // Schedules and views are counted together, so the case with two of each expects 4.
            EXPECT_EQ(storeBanners(*store).setAsideNotice(), setAsideWords(0, 0, path(), c.aside));

            // An edited entry saves the settings as they are stored.
            editDay(*store, farDay, [&](auto& blocks) { blocks.front().title = toText(language); });
            days[farDay].front().title = toText(language);
            storeSaving(*store).flushPersistence();
            ASSERT_FALSE(storeBanners(*store).persistenceErrorMessage());
            // Editing an entry writes the settings again, so this would fail if the store wrote
            // just the ones in use.
            EXPECT_EQ(storedSettings(QLatin1StringView("workSchedules")), schedulesBefore);
            EXPECT_EQ(storedSettings(QLatin1StringView("statisticsConfiguration")), statisticsBefore);
            DatabaseWorklogPersistence file(QStringLiteral("KavelWorklog"), false, path());
            ASSERT_TRUE(file.load());
            EXPECT_EQ(file.setAsideEntries(), (SetAsideEntries{0, 0, path(), false, c.aside}));
        }

        // A schedule set anew and the views removed: the unplaced ones stay, each at its place.
        auto store = open(std::make_shared<DatabaseWorklogPersistence>(QStringLiteral("KavelWorklog"), false, path()),
                          false);
        // Adds a schedule from today, which changes the list in use and forces the unplaced
        // schedules to be merged into a new one.
        storeSchedules(*store).setWorkWindow(WorkWindow{600, 960}, 2, dayKey(today));
        // Works on a copy; the views are removed from the store once the copy is set back.
        StatisticsConfiguration statistics = storeStatistics(*store).statisticsConfiguration();
        statistics.savedViews.clear();
        storeStatistics(*store).setStatisticsConfiguration(statistics);
        storeSaving(*store).flushPersistence();
        ASSERT_FALSE(storeBanners(*store).persistenceErrorMessage());
        // Each unplaced value with its place in the list.
        const auto unplaced = [](const QJsonValue& list) {
            QJsonArray far;
            const QJsonArray all = list.toArray();
            for (qsizetype i = 0; i < all.size(); ++i) {
                const QJsonObject o = all[i].toObject();
                const QJsonObject q = o.value(QLatin1StringView("query")).toObject();
                // Serves both lists, as a missing member reads as 0: schedules are caught by
                // effectiveFrom, views by their custom dates. The period is checked too, so the
                // month view with dates at 1e17 does not count as unplaced.
                if (std::abs(o.value(QLatin1StringView("effectiveFrom")).toDouble()) > 1e16 ||
                    (q.value(QLatin1StringView("period")) == QLatin1StringView("custom") &&
                     std::max(std::abs(q.value(QLatin1StringView("customStart")).toDouble()),
                              std::abs(q.value(QLatin1StringView("customEnd")).toDouble())) > 1e16))
                    far.append(QJsonArray{double(i), all[i]});
            }
            return far;
        };
        // Builds the expected list: the values as they were stored, with the place from the case
        // instead of the old one. A value without an expected place gets -1, which no real index
        // equals, so the comparison fails instead of reading past the end.
        const auto at = [](const QJsonArray& far, const std::vector<int>& places) {
            QJsonArray placed;
            for (qsizetype i = 0; i < far.size(); ++i)
                placed.append(QJsonArray{i < qsizetype(places.size()) ? places[std::size_t(i)] : -1, far[i].toArray()[1]});
            return placed;
        };
        EXPECT_EQ(unplaced(storedSettings(QLatin1StringView("workSchedules"))),
                  at(unplaced(schedulesBefore), c.schedulePlaces));
        EXPECT_EQ(unplaced(storedSettings(QLatin1StringView("statisticsConfiguration"))
                               .toObject()
                               .value(QLatin1StringView("savedViews"))),
                  at(unplaced(statisticsBefore.toObject().value(QLatin1StringView("savedViews"))), c.viewPlaces));
        // A load gives back the schedules in use without the unplaced ones, although the raw
        // settings checked above still contain them.
        EXPECT_EQ(DatabaseWorklogPersistence(QStringLiteral("KavelWorklog"), false, path()).load()->workSchedules,
                  storeSchedules(*store).workSchedules());
    }
}

// A file that holds only rows on days no calendar places is a stored log, not a new one: it opens
// empty with the banner saying what stays set aside, offers no first start, and a save keeps the rows.
TEST_F(DeferredDays, AFileOfOnlyRowsNoCalendarPlacesOpensAsAStoredLogWithTheBanner)
{
    const struct {
        const char* name;
        const char* rows;
        std::int64_t entries;
        std::int64_t dayRecords;
    } cases[] = {
        {"two blocks", twoFarBlocks, 2, 0},
        {"a suppression",
         "INSERT INTO StoredCalendarSuppression (id, day, calendarIdentifier, eventIdentifier) VALUES "
         "('00000000-0000-4000-8000-0000000000F3', -1e17, 'cal', 'far')",
         0, 1},
    };
    // Collects the far rows of both tables in one text, with an empty string for a table without
    // any, so that queryOn does not meet NULL.
    const std::string farRows = "SELECT (SELECT coalesce(group_concat(rowid || id || quote(day) || title), '') FROM "
                                "StoredTimeBlock WHERE abs(day) > 1e16) || '|' || (SELECT coalesce(group_concat(rowid || id || quote(day) || "
                                "eventIdentifier), '') FROM StoredCalendarSuppression WHERE abs(day) > 1e16)";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const AppLanguage language : allAppLanguages) {
            ScopedLanguage scoped(language);
            // Each pass from a file of these rows alone: a save writes the settings rows again.
            QFile::remove(path());
            // Saving an empty snapshot creates the tables; the rows it writes for settings and
            // templates are then deleted, which leaves the far rows as the content.
            DatabaseWorklogPersistence(QStringLiteral("KavelWorklog"), false, path()).save(WorklogSnapshot{});
            execOn(path(), "DELETE FROM StoredWorklogPreferences; DELETE FROM StoredQuickTemplate; "
                           "DELETE FROM StoredReminderPreferences");
            execOn(path(), c.rows);
            const QString before = queryOn(path(), farRows);
            auto store = open(std::make_shared<DatabaseWorklogPersistence>(QStringLiteral("KavelWorklog"), false,
                                                                           path()),
                              false);
            EXPECT_FALSE(storeBanners(*store).persistenceErrorMessage());
            // The rows set aside are enough to count as existing data even though no day can be
            // shown.
            EXPECT_TRUE(storeStorage(*store).loadedExistingData());
            EXPECT_TRUE(store->allDays().empty());
            EXPECT_EQ(storeBanners(*store).setAsideNotice(), setAsideWords(c.entries, c.dayRecords, path()));

            // The first entry of an otherwise empty log. Saving it must not clear away the rows
            // the store does not show.
            editDay(*store, dayKey(today), [&](auto& blocks) { blocks.push_back(block(1, 480, 540)); });
            storeSaving(*store).flushPersistence();
            EXPECT_FALSE(storeBanners(*store).persistenceErrorMessage());
            EXPECT_EQ(queryOn(path(), farRows), before);
            EXPECT_EQ(storeBanners(*store).setAsideNotice(), setAsideWords(c.entries, c.dayRecords, path()));
        }
    }
}

// The set-aside banner is not a passing status: other messages come and go beside it, and it stays
// until the user dismisses it or what it says changes; then it shows again. When a new store file
// replaces one moved away, it names where the previous file, which keeps the rows, lies now.
TEST_F(DeferredDays, TheSetAsideBannerStaysUntilDismissedAndFollowsTheFileThatKeepsTheRows)
{
    // The rows join the full log from the set-up, so the far day can still be edited to cause
    // saves.
    execOn(path(), twoFarBlocks);
    auto store = open(std::make_shared<DatabaseWorklogPersistence>(QStringLiteral("KavelWorklog"), false, path()),
                      false);
    const QString notice = setAsideWords(2, 0, path());
    ASSERT_EQ(storeBanners(*store).setAsideNotice(), notice);
    // Sets and clears a status message; the notice is held apart from it and must come through
    // both steps.
    storeBanners(*store).setStatusMessage(QStringLiteral("Etwas anderes"));
    storeBanners(*store).setStatusMessage(std::nullopt);
    editDay(*store, farDay, [](auto& blocks) { blocks.front().title = QStringLiteral("eins"); });
    storeSaving(*store).flushPersistence();
    EXPECT_EQ(storeBanners(*store).setAsideNotice(), notice);

    storeBanners(*store).dismissSetAsideNotice();
    EXPECT_FALSE(storeBanners(*store).setAsideNotice());
    editDay(*store, farDay, [](auto& blocks) { blocks.front().title = QStringLiteral("zwei"); });
    // A save with the same rows in the same file would word the notice as before, so the dismissal
    // holds.
    storeSaving(*store).flushPersistence();
    EXPECT_FALSE(storeBanners(*store).setAsideNotice());

    const QString movedTo = path() + QStringLiteral(".alt");
    // With the file moved away, the next save creates a new one at the old path, and the far rows
    // stay behind in the moved one.
    ASSERT_TRUE(QFile::rename(path(), movedTo));
    editDay(*store, farDay, [](auto& blocks) { blocks.front().title = QStringLiteral("drei"); });
    storeSaving(*store).flushPersistence();
    ASSERT_FALSE(storeBanners(*store).persistenceErrorMessage());
    ASSERT_TRUE(QFileInfo::exists(path()));
    // Asked for after the move, since the canonical path of a file that does not exist is empty.
    // It also resolves links in the path of the temporary directory.
    const QString previous = QFileInfo(movedTo).canonicalFilePath();
    for (const AppLanguage language : allAppLanguages) {
        ScopedLanguage scoped(language);
        // Each save of the new file says it again, in the language of the moment.
        editDay(*store, farDay, [&](auto& blocks) { blocks.front().title = toText(language); });
        storeSaving(*store).flushPersistence();
        // The wording now points to the moved file, so the notice is back in spite of the earlier
        // dismissal.
        EXPECT_EQ(storeBanners(*store).setAsideNotice(),
                  setAsideWords(2, 0, l10n(u"der bisherigen Datei (jetzt %@)", {previous})));
    }
    // Confirms what the notice says: the two rows lie in the moved file and were not copied into
    // the new one.
    EXPECT_EQ(queryOn(movedTo, "SELECT count(*) FROM StoredTimeBlock WHERE abs(day) > 1e16"), QStringLiteral("2"));
    EXPECT_EQ(queryOn(path(), "SELECT count(*) FROM StoredTimeBlock WHERE abs(day) > 1e16"), QStringLiteral("0"));
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
