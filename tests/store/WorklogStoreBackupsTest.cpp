/*
 * Checks when the store writes scheduled backups and what a restore does to the store, its file
 * and its settings. The scheduling tests pass explicit times to runScheduledBackup and compare the
 * files in a temporary backup folder with the revision counter and the warning banner. A second
 * group opens stores on a real database file, so that saving, backing up and restoring go through
 * the disk and can be read back by a second persistence object. The last group uses recording
 * fakes, whose saved and beforeRestore lists show which steps of a restore ran before one failed.
 * Times are minutes of the day in Berlin, and today is 4 March 2026, as the expected file names
 * show.
 */
#include "store/WorklogStoreActivity.h"
#include "store/WorklogStoreBackups.h"
#include "store/WorklogStore.h"
#include "store/WorklogStoreBanners.h"
#include "store/WorklogStoreBlockEdits.h"
#include "store/WorklogStoreDataOperations.h"
#include "store/WorklogStoreEditors.h"
#include "store/WorklogStoreReminders.h"
#include "store/WorklogStoreSaving.h"
#include "store/WorklogStoreSchedules.h"
#include "store/WorklogStoreSelection.h"
#include "store/WorklogStoreSheets.h"
#include "store/WorklogStoreStatistics.h"
#include "store/WorklogStoreStorage.h"

#include "StoreTestSupport.h"

#include "foundation/core/Json.h"
#include "foundation/l10n/AppLocalization.h"
#include "persistence/DatabaseWorklogPersistence.h"
#include "persistence/StoredSnapshotMetadata.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sqlite3.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace test;

// A store whose backups go to a real backup folder, with one saved state. The backup service
// names files after the day in the system's zone: that is Berlin here too, like the store's.
struct ScheduledFixture : StoreFixture {
    // Declared before the service and the store, so the zone is already switched when they are
    // constructed and is put back only after they are gone.
    ScopedSystemZone systemZone{"Europe/Berlin"};
    QTemporaryDir dir;
    // The folder lies inside dir, which therefore has to be declared first. Nothing creates it
    // here, and the test of a failed write relies on the path still being free.
    std::shared_ptr<BackupService> service = std::make_shared<BackupService>(dir.filePath(QStringLiteral("backups")));
    // Handed to each runScheduledBackup call. The store itself is built with the base fixture's
    // defaults, so a value set there would not switch the schedule on.
    MemoryDefaults settings;
    std::unique_ptr<WorklogStore> store;

    ScheduledFixture()
    {
        settings.setBool(WorklogStoreBackups::automaticBackupEnabledKey, true);
        store = std::make_unique<WorklogStore>(at(today, 7), Calendar(berlin), calendarService, persistence,
                                               WorklogInitialContent::empty, false, true, service, &defaults,
                                               environment());
        // The flush matters as much as the edit: a store that has never saved writes no scheduled
        // backup, as the "never saved" row below checks.
        editDay(*store, dayKey(today), [](auto& blocks) { blocks.push_back(block(1, 420, 450)); });
        storeSaving(*store).flushPersistence();
    }

    // Lists only scheduled backups in the file format: daily ones start with "Tag-" and database
    // copies end in ".store". QDir returns an empty list for a folder that does not exist, so an
    // empty result also covers the time before the first write.
    QStringList scheduledFiles() const
    {
        return QDir(service->directory())
            .entryList({QStringLiteral("Zeitplan-*.kavelworklog")}, QDir::Files, QDir::Name);
    }
};

// No times are set, so the defaults apply: the morning slot falls due at 08:00 and the evening
// slot at 18:00. The revision rises by one with each backup written, which tells a skipped run
// from one that wrote the same file again.
TEST(WorklogStoreScheduledBackup, EachSlotIsWrittenOnceADayAtItsTime)
{
    ScheduledFixture f;
    ASSERT_TRUE(f.dir.isValid());

    // One minute before the morning slot, which must not be rounded up to it.
    storeBackups(*f.store).runScheduledBackup(at(today, 7, 59), f.settings);
    EXPECT_TRUE(f.scheduledFiles().isEmpty());

    storeBackups(*f.store).runScheduledBackup(at(today, 8), f.settings);
    EXPECT_EQ(f.scheduledFiles(), QStringList{QStringLiteral("Zeitplan-2026-03-04-Morgen.kavelworklog")});
    EXPECT_EQ(storeBanners(*f.store).scheduledBackupRevision(), 1);

    // Fifteen seconds later the slot is still past its time but already done. The file name would
    // be the same, so only the unchanged revision shows that nothing was written again.
    storeBackups(*f.store).runScheduledBackup(at(today, 8, 0, 15), f.settings);
    EXPECT_EQ(storeBanners(*f.store).scheduledBackupRevision(), 1);

    storeBackups(*f.store).runScheduledBackup(at(today, 18), f.settings);
    EXPECT_EQ(f.scheduledFiles().size(), 2);
    EXPECT_EQ(storeBanners(*f.store).scheduledBackupRevision(), 2);

    // A new day has new keys: both slots are due again.
    storeBackups(*f.store).runScheduledBackup(at(today.addDays(1), 8, 5), f.settings);
    // At 08:05 only the morning slot of 5 March has come due, so the two files of the day before
    // become three. A slot is also written when the run comes a few minutes late.
    EXPECT_EQ(f.scheduledFiles().size(), 3);

    // The backup holds the saved state, not unsaved edits.
    editDay(*f.store, dayKey(today), [](auto& blocks) { blocks.clear(); });
    storeBackups(*f.store).runScheduledBackup(at(today.addDays(1), 18), f.settings);
    const BackupDocument written = BackupService::read(
        QDir(f.service->directory()).filePath(QStringLiteral("Zeitplan-2026-03-05-Abend.kavelworklog")));
    // The fake persistence records each snapshot it is given, so back() is the last state that was
    // really saved.
    EXPECT_EQ(written.snapshot, f.persistence->saved.back());
}

// Whatever a store file holds, the program's own save, load, backup, pruning and restore carry it
// whole: a title and a note longer than anything typed now, and a day of more blocks than a
// timeline draws.
TEST(WorklogStoreBackupRestore, ALogBeyondWhatTheViewsDrawIsKeptBackedUpAndRestoredWhole)
{
    ScopedSystemZone systemZone{"Europe/Berlin"};
    // Supplies only the calendar service, the defaults and the environment here. Persistence and
    // backups are the real ones, working in dir.
    StoreFixture fakes;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const Date crowdedDay = dayKey(today.addDays(-1));
    std::vector<TimeBlock> crowded;
    // The modulo keeps the times inside a day of 1440 minutes: the latest block runs from 1399 to
    // 1404, number 1400 starts again at 0, and number 1500 runs from 100 to 105. The identifiers
    // stay distinct, and 2000 for today's block is clear of them.
    for (int n = 1; n <= 1500; ++n)
        crowded.push_back(block(n, n % 1400, n % 1400 + 5));
    crowded.front().title = QString(2000, u't');
    crowded.front().note = QString(200000, u'n');
    WorklogSnapshot stored = StoreFixture::storedForm({{crowdedDay, crowded}, {dayKey(today), {block(2000, 480, 540)}}});
    const QString path = dir.filePath(QStringLiteral("log.store"));
    // The temporary persistence is destroyed at the end of this statement, so the file is written
    // before the store opens the same path.
    DatabaseWorklogPersistence(QStringLiteral("KavelWorklog"), false, path).save(stored);

    auto service = std::make_shared<BackupService>(dir.filePath(QStringLiteral("backups")));
    auto store = std::make_unique<WorklogStore>(
        at(today, 7), Calendar(berlin), fakes.calendarService,
        std::make_shared<DatabaseWorklogPersistence>(QStringLiteral("KavelWorklog"), false, path),
        WorklogInitialContent::empty, false, true, service, &fakes.defaults, fakes.environment());
    ASSERT_FALSE(storeBanners(*store).persistenceErrorMessage());
    // A comparison inside ASSERT_TRUE reports only that it failed. ASSERT_EQ would print both
    // logs, including the note of 200000 characters.
    ASSERT_TRUE(store->allDays() == stored.days);

    // An edit of another entry of that day keeps the stored texts whole, and says nothing of cutting.
    storeSelection(*store).setSelectedDate(crowdedDay);
    // The edit uses blocks() and setBlocks(), which work on the selected day, so the crowded day
    // has to be selected first. Only the last block changes; the long texts sit in the first one
    // and go through the same write.
    std::vector<TimeBlock> day = storeBlockEdits(*store).blocks();
    day.back().title = QStringLiteral("geändert");
    storeBlockEdits(*store).setBlocks(day);
    storeSaving(*store).flushPersistence();
    EXPECT_FALSE(storeBanners(*store).statusMessage());
    // The reference for the rest of the test: the file now, and the store and the file after the
    // restore, must equal it.
    const WorklogDays edited = store->allDays();
    ASSERT_EQ(edited.at(crowdedDay).size(), 1500u);
    // A second persistence on the same path reads what reached the disk, which the store's own
    // memory could not prove.
    EXPECT_TRUE(DatabaseWorklogPersistence(QStringLiteral("KavelWorklog"), false, path).load()->days == edited);

    // Eight days of daily backups: pruning keeps the newest seven, each of them intact.
    for (int d = 0; d < 8; ++d) {
        // The days run from 4 to 11 March, one more than is kept, so the backup of 4 March is the
        // one to go.
        const Date now = at(today.addDays(d), 9);
        service->saveDaily(BackupDocument::make(storeSaving(*store).snapshot(), std::nullopt, now), now);
    }
    const QStringList kept = service->available();
    ASSERT_EQ(kept.size(), 7);
    // The list starts with the newest file, and the steps below rely on this when they read
    // front().
    EXPECT_TRUE(kept.front().endsWith(QStringLiteral("Tag-2026-03-11.kavelworklog"))) << kept.front().toStdString();
    for (const QString& file : kept)
        EXPECT_TRUE(BackupService::isIntact(file)) << file.toStdString();

    // The review and the restore take the newest; the store and its file hold the log again.
    editDay(*store, crowdedDay, [](auto& blocks) { blocks.clear(); });
    storeSaving(*store).flushPersistence();
    const BackupDocument newest = BackupService::read(kept.front());
    // The 1500 blocks of the crowded day and the one block of today.
    EXPECT_EQ(BackupPreview::make(newest).entryCount, 1501);
    storeBackups(*store).restore(newest);
    EXPECT_TRUE(store->allDays() == edited);
    EXPECT_TRUE(DatabaseWorklogPersistence(QStringLiteral("KavelWorklog"), false, path).load()->days == edited);
}

// A log whose backup file would pass 32 MiB keeps its backups as copies of the store file: the
// day's before the first save, the scheduled ones and the safety copy of a restore, each restorable,
// and a banner says so once.
TEST(WorklogStoreBackupRestore, ALogPastTheBackupFileLimitIsBackedUpAsCopiesOfTheStore)
{
    ScopedSystemZone systemZone{"Europe/Berlin"};
    StoreFixture fakes;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const Date longDay = dayKey(today.addDays(-1));
    TimeBlock longNote = block(1, 480, 540);
    // The note has as many characters as the limit has bytes. Even at one byte a character it
    // fills the limit alone, and whatever is stored around it goes past.
    longNote.note = QString(qsizetype(BackupService::maximumFileSize), u'n');
    const WorklogSnapshot stored =
        StoreFixture::storedForm({{longDay, {longNote}}, {dayKey(today), {block(2, 480, 540)}}});
    const QString path = dir.filePath(QStringLiteral("log.store"));
    DatabaseWorklogPersistence(QStringLiteral("KavelWorklog"), false, path).save(stored);
    auto service = std::make_shared<BackupService>(dir.filePath(QStringLiteral("backups")));
    auto store = std::make_unique<WorklogStore>(
        at(today, 7), Calendar(berlin), fakes.calendarService,
        std::make_shared<DatabaseWorklogPersistence>(QStringLiteral("KavelWorklog"), false, path),
        WorklogInitialContent::empty, false, true, service, &fakes.defaults, fakes.environment());
    // Reads the folder afresh on each call and keeps the service's order, so the expected lists
    // below check the order as well as the names.
    const auto files = [&] {
        QStringList names;
        for (const QString& file : service->available())
            names.append(QFileInfo(file).fileName());
        return names;
    };
    // Built with the same l10n call, so the comparison does not depend on the language the test
    // runs in.
    const QString banner = l10n(u"Das Arbeitsjournal ist für eine Sicherungsdatei zu groß geworden (höchstens 32 MiB). "
                                u"Sicherungen werden deshalb als Kopien der Datenbank im Sicherungsordner abgelegt; "
                                u"sie lassen sich unter Daten & Sicherung wie gewohnt wiederherstellen.");

    // The first save of the day keeps the state before it; the next save keeps nothing more.
    editDay(*store, dayKey(today), [](auto& blocks) { blocks.front().title = QStringLiteral("eins"); });
    storeSaving(*store).flushPersistence();
    // The whole list is compared, so this also shows that no ".kavelworklog" file was left beside
    // the copy.
    EXPECT_EQ(files(), QStringList{QStringLiteral("Tag-2026-03-04.store")});
    // Falling back to a copy is no failure: it is told by a notice of its own, and the warning
    // stays empty.
    EXPECT_FALSE(storeBanners(*store).backupWarning()) << storeBanners(*store).backupWarning()->toStdString();
    EXPECT_EQ(storeBanners(*store).storeCopyNotice(), banner);
    EXPECT_TRUE(BackupService::read(service->available().front()).snapshot.days == stored.days);
    // Without this the notice would still be standing, and the later checks could not tell whether
    // it had been raised a second time.
    storeBanners(*store).dismissStoreCopyNotice();
    editDay(*store, dayKey(today), [](auto& blocks) { blocks.front().title = QStringLiteral("zwei"); });
    storeSaving(*store).flushPersistence();
    EXPECT_EQ(files().size(), 1);

    // The scheduled backup holds the saved state; the banner is not said again.
    MemoryDefaults settings;
    settings.setBool(WorklogStoreBackups::automaticBackupEnabledKey, true);
    storeBackups(*store).runScheduledBackup(at(today, 8), settings);
    // The scheduled copy comes before the daily one, which makes the daily copy the last entry.
    // The restore below picks it with back().
    EXPECT_EQ(files(), (QStringList{QStringLiteral("Zeitplan-2026-03-04-Morgen.store"),
                                    QStringLiteral("Tag-2026-03-04.store")}));
    EXPECT_FALSE(storeBanners(*store).scheduledBackupWarning());
    EXPECT_EQ(storeBanners(*store).scheduledBackupRevision(), 1);
    // Kept to show further down that the unsaved edit really differs from the last saved state.
    const WorklogDays saved = store->allDays();
    EXPECT_FALSE(storeBanners(*store).storeCopyNotice());

    // An unsaved edit, then the day's backup restored: the safety copy holds the edit, and the
    // restore brings back the log as it was before the first save.
    editDay(*store, dayKey(today), [](auto& blocks) { blocks.front().title = QStringLiteral("ungespeichert"); });
    const WorklogDays edited = store->allDays();
    // read() takes a database copy just as it takes a backup file. It has finished before
    // restore() begins, so the safety copy that restore() adds to the folder cannot change which
    // backup was picked.
    storeBackups(*store).restore(BackupService::read(service->available().back()));
    EXPECT_TRUE(store->allDays() == stored.days);
    // The store and its file are checked separately, since a restore that changed only the memory
    // would be lost at the next start.
    EXPECT_TRUE(DatabaseWorklogPersistence(QStringLiteral("KavelWorklog"), false, path).load()->days == stored.days);
    const QStringList safety = files().filter(QStringLiteral("Vor-Wiederherstellung-"));
    ASSERT_EQ(safety.size(), 1);
    EXPECT_TRUE(safety.front().endsWith(QStringLiteral(".store")));
    // The test never flushed "ungespeichert", yet it must be in the safety copy: otherwise the
    // restore would destroy an edit that exists nowhere else.
    EXPECT_TRUE(BackupService::read(QDir(service->directory()).filePath(safety.front())).snapshot.days == edited);
    // Guards the check above: if the two states were equal, a copy of the last saved state would
    // pass it too.
    EXPECT_FALSE(saved == edited);
    EXPECT_FALSE(storeBanners(*store).storeCopyNotice());
}

// A backup that holds an entry the store file keeps set aside for an unplaceable day restores:
// the entry is placed again on its real day.
TEST(WorklogStoreBackupRestore, AnEntrySetAsideInTheStoreFileIsPlacedAgainByARestore)
{
    ScopedSystemZone systemZone{"Europe/Berlin"};
    StoreFixture fakes;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("log.store"));
    const Date yesterday = dayKey(today.addDays(-1));
    const WorklogSnapshot saved =
        StoreFixture::storedForm({{yesterday, {block(1, 540, 600)}}, {dayKey(today), {block(2, 480, 540)}}});
    // Made before the day is changed below, so the backup has block 1 on its real day while the
    // store file has the same block on a day that cannot be placed.
    const BackupDocument backup = BackupDocument::make(saved, std::nullopt, at(today, 7));
    WorklogSnapshot aside = saved;
    aside.days.erase(yesterday);
    // The same identifier as in the backup. The restore therefore has to replace the entry set
    // aside; keeping it would leave block 1 in the file twice.
    aside.days[Date{1e17}] = {block(1, 540, 600)};
    DatabaseWorklogPersistence(QStringLiteral("KavelWorklog"), false, path).save(aside);

    auto store = std::make_unique<WorklogStore>(
        at(today, 7), Calendar(berlin), fakes.calendarService,
        std::make_shared<DatabaseWorklogPersistence>(QStringLiteral("KavelWorklog"), false, path),
        WorklogInitialContent::empty, false, true, std::make_shared<BackupService>(dir.filePath(QStringLiteral("backups"))),
        &fakes.defaults, fakes.environment());
    ASSERT_FALSE(storeBanners(*store).persistenceErrorMessage());
    // The load succeeds without the entry that cannot be placed, and the notice checked next is
    // how the user learns of it.
    ASSERT_EQ(store->allDays(), (WorklogDays{{dayKey(today), {block(2, 480, 540)}}}));
    ASSERT_TRUE(storeBanners(*store).setAsideNotice());

    storeBackups(*store).restore(backup);
    EXPECT_EQ(store->allDays(), saved.days);
    EXPECT_FALSE(storeBanners(*store).setAsideNotice());
    auto reopened = std::make_unique<DatabaseWorklogPersistence>(QStringLiteral("KavelWorklog"), false, path);
    // The load has to come before setAsideEntries() is asked, because the entries set aside are
    // found while the file is read.
    EXPECT_EQ(reopened->load()->days, saved.days);
    EXPECT_FALSE(reopened->setAsideEntries());
}

// A backup whose work schedules, saved statistics views or day overrides name a day no calendar
// places restores as a store file holding them loads: the log takes the others, the file keeps
// these as the backup holds them, and the banner counts them.
TEST(WorklogStoreBackupRestore, SettingsThatNameAnUnplaceableDayAreSetAsideAndKeptByARestore)
{
    ScopedSystemZone systemZone{"Europe/Berlin"};
    const Date placedDay = dayKey(today.addDays(-30));
    const EffectiveWorkSchedule placed{placedDay, {{3, WorkWindow{480, 600}}}};
    // Builds a saved view whose query starts from the given day. The period is set to custom so
    // that the day counts as part of the view's range.
    const auto farView = [](double day) {
        SavedStatisticsView v{numberedId(800), QStringLiteral("Fern"), StatisticsQuery::fresh(Date{day})};
        v.query.period = StatisticsPeriod::custom;
        return v;
    };
    const struct {
        const char* name;
        std::vector<EffectiveWorkSchedule> schedules;
        std::vector<SavedStatisticsView> views;
        // What the store itself should use after the restore: the schedules whose day can be
        // placed. The backup's full list is expected in the file instead.
        std::vector<EffectiveWorkSchedule> schedulesInUse;
        // Counts schedules and views together, but not overrides. In the second case one schedule
        // and one view are far away, which makes 2; in the last case only an override is, so this
        // is 0.
        std::int64_t aside;
        // The default lets the rows without overrides end after the count.
        std::map<Date, DayWorkOverride> overrides = {};
        std::map<Date, DayWorkOverride> overridesInUse = {};
    } cases[] = {
        {"a schedule from 1e17", {{Date{1e17}, {{2, WorkWindow{540, 900}}}}}, {}, {}, 1},
        {"a schedule from -1e17 beside a placed one, and a range from 1e17",
         {placed, {Date{-1e17}, {{2, WorkWindow{540, 900}}}}},
         {farView(1e17)},
         {placed},
         2},
        {"a range from -1e17", {placed}, {farView(-1e17)}, {placed}, 1},
        {"a day off on 1e17 beside a placed override",
         {placed},
         {},
         {placed},
         0,
         {{Date{1e17}, DayWorkOverride{}}, {placedDay, DayWorkOverride{WorkWindow{600, 660}}}},
         {{placedDay, DayWorkOverride{WorkWindow{600, 660}}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StoreFixture fakes;
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("log.store"));
        WorklogSnapshot saved = StoreFixture::storedForm({{dayKey(today), {block(1, 480, 540)}}});
        saved.workSchedules = c.schedules;
        // Set only when the case brings overrides, so the other rows keep what storedForm gives.
        // The same holds for the statistics views below.
        if (!c.overrides.empty())
            saved.dayWorkOverrides = c.overrides;
        if (!c.views.empty())
            saved.statisticsConfiguration = StatisticsConfiguration{{}, {}, c.views};
        const BackupDocument backup = BackupDocument::make(saved, std::nullopt, at(today, 7));
        // No file exists at this path yet, so what the store and the file hold afterwards beyond
        // the sample-free start comes from the restore.
        auto store = std::make_unique<WorklogStore>(
            at(today, 7), Calendar(berlin), fakes.calendarService,
            std::make_shared<DatabaseWorklogPersistence>(QStringLiteral("KavelWorklog"), false, path),
            WorklogInitialContent::empty, false, true,
            std::make_shared<BackupService>(dir.filePath(QStringLiteral("backups"))), &fakes.defaults,
            fakes.environment());
        ASSERT_FALSE(storeBanners(*store).persistenceErrorMessage());

        storeBackups(*store).restore(backup);
        EXPECT_EQ(store->allDays(), saved.days);
        EXPECT_EQ(storeSchedules(*store).workSchedules(), c.schedulesInUse);
        EXPECT_EQ(storeSchedules(*store).dayWorkOverrides(), c.overridesInUse);
        // No case has a view with a day that can be placed, so the list is empty in every row.
        EXPECT_EQ(storeStatistics(*store).statisticsConfiguration().savedViews, std::vector<SavedStatisticsView>{});
        // Holds in the last row as well, where the count above is 0: a single override set aside
        // is enough for the notice.
        EXPECT_TRUE(storeBanners(*store).setAsideNotice());
        // An edit afterwards saves the log without them; the file still holds them as the backup did.
        editDay(*store, dayKey(today), [](auto& blocks) { blocks.front().title = QStringLiteral("geändert"); });
        // The risky step: the store writes from its own memory, which lacks these settings, and
        // the save must not wipe them from the file.
        storeSaving(*store).flushPersistence();
        ASSERT_FALSE(storeBanners(*store).persistenceErrorMessage());
        DatabaseWorklogPersistence reopened(QStringLiteral("KavelWorklog"), false, path);
        ASSERT_TRUE(reopened.load());
        // In the last case two overrides less the one in use leave 1; in the others both maps are
        // empty, which gives 0.
        const std::int64_t farOverrides = std::int64_t(c.overrides.size() - c.overridesInUse.size());
        EXPECT_EQ(reopened.setAsideEntries(), (SetAsideEntries{0, farOverrides, path, false, c.aside}));
        // The settings column is read straight from the database, because the store only shows the
        // part it can use. The connection is read-only, so the check cannot alter the file.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt* q = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT settings FROM StoredReminderPreferences", -1, &q, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_step(q), SQLITE_ROW);
        // QByteArray copies the bytes. SQLite's pointer is valid only until the statement is
        // stepped again or finalized, so the copy has to be made before that.
        const QJsonValue settings =
            json::parse(QByteArray(static_cast<const char*>(sqlite3_column_blob(q, 0)), sqlite3_column_bytes(q, 0)));
        // The statement goes first: sqlite3_close refuses to close a connection that still has
        // unfinalized statements.
        sqlite3_finalize(q);
        sqlite3_close(db);
        const StoredSnapshotMetadata stored = StoredSnapshotMetadata::fromJson(settings);
        // Compared with the whole list of the backup, so that the placed schedules and those set
        // aside both have to be there.
        EXPECT_EQ(stored.workSchedules, saved.workSchedules);
        EXPECT_EQ(stored.dayWorkOverrides, saved.dayWorkOverrides);
        // Rows without views may have stored no configuration at all, which value_or turns into an
        // empty list.
        EXPECT_EQ(stored.statisticsConfiguration.value_or(StatisticsConfiguration{}).savedViews, c.views);
    }
}

// Follows one slot through failure, waiting time and success. The failed attempt must not mark the
// slot as done, and it must not be repeated on each run either.
TEST(WorklogStoreScheduledBackup, AFailedWriteWarnsAndTriesTheSameSlotAfterAMinute)
{
    ScheduledFixture f;
    ASSERT_TRUE(f.dir.isValid());
    // A file where the folder should be makes every write fail.
    QFile blocker(f.service->directory());
    // This succeeds only while no folder exists at the path, so it also checks that the fixture's
    // own save created none.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    // Noon is four hours past the default morning time, and the slot is still due.
    storeBackups(*f.store).runScheduledBackup(at(today, 12), f.settings);
    EXPECT_TRUE(storeBanners(*f.store).scheduledBackupWarning().has_value());
    EXPECT_EQ(storeBanners(*f.store).scheduledBackupRevision(), 0);

    ASSERT_TRUE(QFile::remove(f.service->directory()));
    // 59 seconds after the failure: the way is clear again, but the store still waits.
    storeBackups(*f.store).runScheduledBackup(at(today, 12, 0, 59), f.settings);
    EXPECT_TRUE(f.scheduledFiles().isEmpty());

    // Exactly one minute after the failure the retry runs. The file is named after the slot,
    // "Morgen", although it is noon by now, and the success clears the warning.
    storeBackups(*f.store).runScheduledBackup(at(today, 12, 1), f.settings);
    EXPECT_EQ(f.scheduledFiles(), QStringList{QStringLiteral("Zeitplan-2026-03-04-Morgen.kavelworklog")});
    EXPECT_FALSE(storeBanners(*f.store).scheduledBackupWarning().has_value());
    EXPECT_EQ(storeBanners(*f.store).scheduledBackupRevision(), 1);
}

// Each row breaks one condition of a setup that would otherwise write: at 09:00 the morning slot
// is due, the switch is on and a saved state exists.
TEST(WorklogStoreScheduledBackup, NothingIsWrittenWhenAConditionIsNotMet)
{
    struct Row {
        const char* name;
        std::function<void(ScheduledFixture&)> arrange;
    };
    const Row rows[] = {
        {"switched off",
         [](ScheduledFixture& f) { f.settings.setBool(WorklogStoreBackups::automaticBackupEnabledKey, false); }},
        {"busy", [](ScheduledFixture& f) { storeSheets(*f.store).setSearchPresented(true); }},
        {"data operation", [](ScheduledFixture& f) { storeDataOperations(*f.store).setDataOperationActive(true); }},
        {"session-only",
         [](ScheduledFixture& f) {
             // The failure has to be set before the flush, so that the flush runs into it and
             // leaves the store with changes that live only in this session.
             f.persistence->saveFailure = QStringLiteral("voll");
             editDay(*f.store, dayKey(today), [](auto& blocks) { blocks.clear(); });
             storeSaving(*f.store).flushPersistence();
         }},
        {"never saved",
         [](ScheduledFixture& f) {
             // The new persistence has received nothing, unlike the fixture's, which already holds
             // a save. The store is replaced too, because the old one keeps working with the old
             // persistence.
             f.persistence = std::make_shared<FakePersistence>();
             f.store = std::make_unique<WorklogStore>(at(today, 7), Calendar(berlin), f.calendarService,
                                                      f.persistence, WorklogInitialContent::sample, false, true,
                                                      f.service, &f.defaults, f.environment());
         }},
        {"demo store",
         [](ScheduledFixture& f) {
             // Differs from the row above in the flag after the initial content, which is true
             // here, and in keeping the persistence that has already been saved to.
             f.store = std::make_unique<WorklogStore>(at(today, 7), Calendar(berlin), f.calendarService,
                                                      f.persistence, WorklogInitialContent::sample, true, true,
                                                      f.service, &f.defaults, f.environment());
         }},
        {"backup is no backup service",
         [](ScheduledFixture& f) {
             // Passes the recording fake in place of the real service, so the store has a backup
             // object but none that can write scheduled files.
             f.store = std::make_unique<WorklogStore>(at(today, 7), Calendar(berlin), f.calendarService,
                                                      f.persistence, WorklogInitialContent::sample, false, true,
                                                      f.backup, &f.defaults, f.environment());
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new fixture for each row, because the rows replace the store, the persistence or the
        // settings.
        ScheduledFixture f;
        ASSERT_TRUE(f.dir.isValid());
        row.arrange(f);
        storeBackups(*f.store).runScheduledBackup(at(today, 9), f.settings);
        EXPECT_TRUE(f.scheduledFiles().isEmpty());
        EXPECT_EQ(storeBanners(*f.store).scheduledBackupRevision(), 0);
    }
}

TEST(WorklogStoreScheduledBackup, StoredTimesAreClampedIntoTheDay)
{
    ScheduledFixture f;
    ASSERT_TRUE(f.dir.isValid());
    // The values are minutes since midnight, held to 0 through 1439. Taken as they stand, 2000
    // would lie beyond the last minute of the day, and the evening backup would never come due.
    f.settings.setInteger(WorklogStoreBackups::automaticBackupMorningKey, -5);
    f.settings.setInteger(WorklogStoreBackups::automaticBackupEveningKey, 2000);

    // A morning time of -5 is due at midnight; an evening time of 2000 only at 23:59.
    storeBackups(*f.store).runScheduledBackup(at(today, 0, 0), f.settings);
    EXPECT_EQ(storeBanners(*f.store).scheduledBackupRevision(), 1);
    // Minute 1438, one short of the clamped evening time of 1439.
    storeBackups(*f.store).runScheduledBackup(at(today, 23, 58), f.settings);
    EXPECT_EQ(storeBanners(*f.store).scheduledBackupRevision(), 1);
    storeBackups(*f.store).runScheduledBackup(at(today, 23, 59), f.settings);
    EXPECT_EQ(storeBanners(*f.store).scheduledBackupRevision(), 2);
    EXPECT_EQ(f.scheduledFiles().size(), 2);
}

// --- Restore

WorklogSnapshot backupContent()
{
    WorklogSnapshot s;
    // Keyed by the UTC day, while the store uses Berlin days, so a restore has to move the entries
    // to the local key. Berlin is one hour ahead in March, so the two midnights differ. Block 41
    // is a linked calendar copy, which lets the tests check the live calendar dates.
    s.days[dayKey(today.addDays(-2), utc)] = {block(40, 540, 600), calendarCopy(41, 600, 630)};
    s.quickTemplates = {{numberedId(60), QStringLiteral("Planung"), 20}};
    s.coreStartMinute = 450;
    s.coreEndMinute = 990;
    s.reminders.enabled = true;
    // Names the zone the day keys above were made in; the two have to change together.
    s.dayTimeZoneIdentifier = QStringLiteral("UTC");
    s.workingWeekdays = std::set<std::int64_t>{2, 3, 4};
    return s;
}

BackupDocument backupOf(WorklogSnapshot snapshot)
{
    // The calendar identifier travels in the document beside the snapshot, so a restore has to
    // apply it separately.
    return BackupDocument::make(std::move(snapshot), QStringLiteral("cal-restored"), at(today.addDays(-1), 20));
}

// A store with something to lose in several places: an unsaved block with its undo step, a
// selected day other than today, and an open search. A successful restore resets these, and a
// failed one must leave them alone.
struct RestoreFixture : StoreFixture {
    std::unique_ptr<WorklogStore> store;

    RestoreFixture()
    {
        // Set before make(), since the store loads while it is being constructed.
        persistence->stored = storedForm({{dayKey(today), {block(1, 540, 600)}}});
        store = make();
        // Not flushed, so block 2 exists only in memory. This makes visible whether the safety
        // backup takes the live state.
        editDay(*store, dayKey(today), [](auto& blocks) { blocks.push_back(block(2, 600, 660)); });
        storeSelection(*store).setSelectedDate(dayKey(today.addDays(-5)));
        storeSheets(*store).setSearchPresented(true);
    }
};

TEST(WorklogStoreRestore, ARestoreKeepsASafetyBackupWritesTheBackupAndOnlyThenTakesItOver)
{
    RestoreFixture f;
    const WorklogSnapshot before = storeSaving(*f.store).snapshot();
    f.clock = at(today, 11);

    storeBackups(*f.store).restore(backupOf(backupContent()));

    ASSERT_EQ(f.backup->beforeRestore.size(), 1u);
    EXPECT_EQ(f.backup->beforeRestore.front().snapshot, before);
    ASSERT_FALSE(f.persistence->saved.empty());
    // The first save, not the last: comparing it with the store's days below shows that the old
    // log with its unsaved block was not written on the way.
    const WorklogSnapshot& written = f.persistence->saved.front();
    EXPECT_EQ(written.dayTimeZoneIdentifier, QStringLiteral("Europe/Berlin"));

    // Shown under the local day keys, with the backup's settings.
    const Date restoredDay = dayKey(today.addDays(-2));
    EXPECT_EQ(f.store->allDays(), written.days);
    // Asserted first because at() throws when the key is missing, as it would be if the day had
    // kept its UTC key.
    ASSERT_EQ(f.store->allDays().count(restoredDay), 1u);
    EXPECT_EQ(f.store->allDays().at(restoredDay).size(), 2u);
    EXPECT_EQ(storeSchedules(*f.store).coreStartMinute(), 450);
    EXPECT_EQ(storeSchedules(*f.store).workingWeekdays(), (std::set<std::int64_t>{2, 3, 4}));
    EXPECT_TRUE(storeReminders(*f.store).reminderSettings().enabled);
    // With the written snapshot taken as the last saved one, the store has no difference left to
    // save.
    EXPECT_EQ(WorklogStoreProbe::lastSavedSnapshot(*f.store), written);

    // The old steps describe a log that is gone; undoing one would mix it into the restored log.
    EXPECT_TRUE(WorklogStoreProbe::undoStack(*f.store).empty());
    EXPECT_TRUE(WorklogStoreProbe::redoStack(*f.store).empty());
    EXPECT_FALSE(storeActivity(*f.store).busy());
    EXPECT_EQ(storeSelection(*f.store).selectedDate(), dayKey(today));
    EXPECT_EQ(storeBanners(*f.store).statusMessage(), l10n(u"Sicherung wiederhergestellt."));
    // Only the day with the linked copy is live, and nothing remains from the days before the
    // restore.
    EXPECT_EQ(WorklogStoreProbe::liveCalendarDates(*f.store), (std::set<Date>{restoredDay}));
    EXPECT_EQ(f.calendarService->selectedCalendarIdentifier(), QStringLiteral("cal-restored"));
    EXPECT_FALSE(storeActivity(*f.store).isRestoring());
}

TEST(WorklogStoreRestore, AFailingStepLeavesTheStoreExactlyAsBefore)
{
    struct Row {
        const char* name;
        std::function<void(RestoreFixture&, BackupDocument&)> arrange;
        // Shows how far the restore got. The order is to check the document, write the safety
        // backup, then write the log, so only the row that fails in the last step has a safety
        // backup.
        bool safetyBackupWritten;
    };
    const Row rows[] = {
        {"invalid document", [](RestoreFixture&, BackupDocument& d) { d.version = 2; }, false},
        {"newer build", [](RestoreFixture&, BackupDocument& d) { d.buildNumber = QStringLiteral("999999"); }, false},
        {"safety backup fails",
         [](RestoreFixture& f, BackupDocument&) { f.backup->restoreFailure = QStringLiteral("schreibgeschützt"); },
         false},
        {"write fails",
         [](RestoreFixture& f, BackupDocument&) { f.persistence->saveFailure = QStringLiteral("voll"); }, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RestoreFixture f;
        BackupDocument document = backupOf(backupContent());
        // Runs before the state is recorded, so that only changes made by restore() can show up as
        // a difference.
        row.arrange(f, document);
        const WorklogSnapshot before = storeSaving(*f.store).snapshot();
        const auto undo = WorklogStoreProbe::undoStack(*f.store);
        const Date selected = storeSelection(*f.store).selectedDate();
        const std::size_t savesBefore = f.persistence->saved.size();

        EXPECT_ANY_THROW(storeBackups(*f.store).restore(document));
        EXPECT_EQ(storeSaving(*f.store).snapshot(), before);
        EXPECT_EQ(WorklogStoreProbe::undoStack(*f.store), undo);
        EXPECT_EQ(storeSelection(*f.store).selectedDate(), selected);
        // Even the open search stays, so the view is reset only once the write has succeeded.
        EXPECT_TRUE(storeSheets(*f.store).searchPresented());
        EXPECT_FALSE(storeActivity(*f.store).isRestoring());
        EXPECT_EQ(f.persistence->saved.size(), savesBefore);
        EXPECT_EQ(f.backup->beforeRestore.size(), row.safetyBackupWritten ? 1u : 0u);
    }
}

// A restore cancels the pending save so that the old log cannot overwrite the restored one. If the
// restore then fails, that save is still owed, and without it the unsaved edit would stay in
// memory only.
TEST(WorklogStoreRestore, AWriteFailureRearmsTheCancelledSave)
{
    RestoreFixture f;
    WorklogStoreProbe::schedulePersistence(*f.store);
    f.persistence->saveFailure = QStringLiteral("voll");
    EXPECT_ANY_THROW(storeBackups(*f.store).restore(backupOf(backupContent())));
    // Cleared before the time moves on, so the save that was armed again can succeed.
    f.persistence->saveFailure.reset();
    EXPECT_EQ(f.scheduler.pending(), 1u);
    f.scheduler.advance(WorklogStoreSaving::saveDebounce);
    ASSERT_FALSE(f.persistence->saved.empty());
    // Blocks 1 and 2: the edit that was unsaved when the restore failed has reached the
    // persistence.
    EXPECT_EQ(f.persistence->saved.back().days.at(dayKey(today)).size(), 2u);
}

TEST(WorklogStoreRestore, AfterAFailedLoadTheBackupGoesToANewStoreFile)
{
    StoreFixture f;
    f.persistence->stored = StoreFixture::storedForm({{dayKey(today), {block(1, 540, 600)}}});
    f.persistence->loadFailure = QStringLiteral("beschädigt");
    auto store = f.make();
    ASSERT_TRUE(WorklogStoreProbe::initialLoadFailed(*store));

    // Without a recovery the unreadable store file would be the only place to write to.
    EXPECT_THROW(storeBackups(*store).restore(backupOf(backupContent())), PersistenceFailure);
    // The refusal comes before the safety backup, so a restore that cannot write leaves nothing
    // behind.
    EXPECT_TRUE(f.backup->beforeRestore.empty());

    auto fresh = std::make_shared<FakePersistence>();
    std::optional<WorklogSnapshot> recovered;
    // The recovery receives the snapshot to keep, writes it itself and returns the persistence the
    // store is to use from then on.
    storeStorage(*store).setRecovery([&](const WorklogSnapshot& s) {
        recovered = s;
        fresh->save(s);
        return fresh;
    });
    storeBackups(*store).restore(backupOf(backupContent()));

    ASSERT_TRUE(recovered.has_value());
    EXPECT_EQ(WorklogStoreProbe::persistence(*store), fresh);
    // The unreadable file stays untouched, both now and after the edit below.
    EXPECT_TRUE(f.persistence->saved.empty());
    EXPECT_FALSE(WorklogStoreProbe::initialLoadFailed(*store));
    EXPECT_TRUE(WorklogStoreProbe::persistenceWritable(*store));
    EXPECT_FALSE(storeBanners(*store).persistenceErrorMessage().has_value());

    editDay(*store, dayKey(today), [](auto& blocks) { blocks.push_back(block(3, 700, 730)); });
    storeSaving(*store).flushPersistence();
    EXPECT_TRUE(f.persistence->saved.empty());
    // One save by the recovery and one by the flush. A store still tied to the old persistence
    // would have added the second one there.
    EXPECT_EQ(fresh->saved.size(), 2u);
}

TEST(WorklogStoreRestore, IsRefusedInADemoStoreWithoutBackupAndWhileRunning)
{
    StoreFixture f;
    WorklogStore withoutBackup(at(today, 10), Calendar(berlin), f.calendarService, f.persistence,
                               WorklogInitialContent::empty, false, true, nullptr, &f.defaults, f.environment());
    EXPECT_THROW(storeBackups(withoutBackup).restore(backupOf(backupContent())), BackupError);

    RestoreFixture g;
    // The editor committed at the start of a restore must not start a second one.
    bool secondRefused = false;
    // restore() commits the active editor first, so this callback runs while the outer restore is
    // under way. It catches the refusal itself, which lets the outer restore carry on.
    storeEditors(*g.store).setCommitActiveEditor([&] {
        try {
            storeBackups(*g.store).restore(backupOf(backupContent()));
        } catch (const BackupError& error) {
            secondRefused = error.kase() == BackupError::Case::invalid;
        }
    });
    storeBackups(*g.store).restore(backupOf(backupContent()));
    EXPECT_TRUE(secondRefused);
    // One safety backup for two calls: the inner one was turned away before it wrote anything.
    EXPECT_EQ(g.backup->beforeRestore.size(), 1u);
}

} // namespace
} // namespace kavel
