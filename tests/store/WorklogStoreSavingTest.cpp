/*
 * Checks how a store's log reaches its storage: delayed and immediate saves, the daily backup
 * beside them, failed saves and retries, and the store file being replaced when it goes missing.
 * Most tests edit a day, flush or advance the fake scheduler, and then look at what the fixture's
 * persistence and backup doubles received and which banner the store shows. Others run a real
 * database file in a temporary folder and read it back through a new persistence object. A failed
 * save or load makes the store session-only until retryPersistence succeeds, so the order of edit,
 * flush and retry matters throughout. The last group starts from a load that failed.
 */
#include "store/WorklogStore.h"
#include "store/WorklogStoreActivity.h"
#include "store/WorklogStoreBackups.h"
#include "store/WorklogStoreBanners.h"
#include "store/WorklogStoreBlockEdits.h"
#include "store/WorklogStoreCalendarIntegration.h"
#include "store/WorklogStoreCompanion.h"
#include "store/WorklogStoreDayQueries.h"
#include "store/WorklogStoreEditors.h"
#include "store/WorklogStoreReferences.h"
#include "store/WorklogStoreReminders.h"
#include "store/WorklogStoreSchedules.h"
#include "store/WorklogStoreSelection.h"
#include "store/WorklogStoreSaving.h"
#include "store/WorklogStoreSheets.h"
#include "store/WorklogStoreStatistics.h"
#include "store/WorklogStoreStorage.h"
#include "store/WorklogStoreUndo.h"

#include "StoreTestSupport.h"

#include "foundation/l10n/AppLocalization.h"
#include "foundation/l10n/ByteCountText.h"
#include "persistence/DatabaseWorklogPersistence.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>


#include <functional>
#include <map>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace test;
using std::chrono::milliseconds;

QString failureMessage(const QString& description)
{
    // The German source text is the lookup key; the description takes the place of %@. The
    // expected banner therefore follows the current language, as the store's own text does.
    return l10n(u"Daten können derzeit nicht gespeichert werden. Änderungen bleiben nur für diese Sitzung erhalten. %@",
                {description});
}

QString retryRefusal()
{
    return l10n(u"Die ursprünglichen Daten sind noch nicht geladen. Sichere zuerst die neuen Sitzungseinträge über "
                u"Daten & Sicherung und öffne die App danach erneut. Der Altbestand wird nicht überschrieben.");
}

void addBlock(WorklogStore& store, int n)
{
    // Block n starts at hour n and lasts 30 minutes, so n = 2 gives 120 to 150. Different numbers
    // do not overlap, and the day's block count shows how many additions survived.
    editDay(store, dayKey(today), [n](auto& blocks) { blocks.push_back(block(n, 60 * n, 60 * n + 30)); });
}

TEST(WorklogStoreSaving, RequestsInABurstSaveOnce300MillisecondsAfterTheLast)
{
    StoreFixture f;
    auto store = f.make();
    addBlock(*store, 1);
    WorklogStoreProbe::schedulePersistence(*store);
    f.scheduler.advance(milliseconds(100));
    addBlock(*store, 2);
    WorklogStoreProbe::schedulePersistence(*store);

    // The first request was made at 0 ms and the second at 100 ms. This reaches 399 ms, well past
    // the 300 ms of the first request, so an empty list shows that the second one restarted the
    // wait.
    f.scheduler.advance(milliseconds(299));
    EXPECT_TRUE(f.persistence->saved.empty());
    f.scheduler.advance(milliseconds(1));
    ASSERT_EQ(f.persistence->saved.size(), 1u);
    EXPECT_EQ(f.persistence->saved.front().days.at(dayKey(today)).size(), 2u);
    // One burst leaves no further timer behind: another second brings no second save.
    f.scheduler.advance(milliseconds(1000));
    EXPECT_EQ(f.persistence->saved.size(), 1u);
}

TEST(WorklogStoreSaving, AnImmediateSaveCancelsThePendingOne)
{
    StoreFixture f;
    auto store = f.make();
    addBlock(*store, 1);
    WorklogStoreProbe::schedulePersistence(*store);
    storeSaving(*store).flushPersistence();
    EXPECT_EQ(f.persistence->saved.size(), 1u);
    // The flush has to remove the waiting request as well as save; otherwise the timer would fire
    // later for a state that is already written.
    EXPECT_EQ(f.scheduler.pending(), 0u);
    f.scheduler.advance(milliseconds(1000));
    EXPECT_EQ(f.persistence->saved.size(), 1u);
}

TEST(WorklogStoreSaving, EachSaveKeepsThePreviouslySavedStateAsTheDaysBackup)
{
    StoreFixture f;
    auto store = f.make();
    addBlock(*store, 1);
    storeSaving(*store).flushPersistence();
    EXPECT_TRUE(f.backup->daily.empty()); // nothing was saved before

    const WorklogSnapshot first = f.persistence->saved.back();
    // The clock moves to the next day, but addBlock still edits the fixture's fixed day. The
    // second save therefore differs from the first by one block in the same day.
    f.clock = at(today.addDays(1), 9);
    addBlock(*store, 2);
    storeSaving(*store).flushPersistence();
    ASSERT_EQ(f.backup->daily.size(), 1u);
    // The backup holds the state with one block, not the two being saved now, so the day keeps a
    // copy from before its first change.
    EXPECT_EQ(f.backup->daily.front().document.snapshot, first);
    // Both times are those of the save that triggers the backup, not of the older state inside it.
    EXPECT_EQ(f.backup->daily.front().now, f.clock);
    EXPECT_EQ(f.backup->daily.front().document.created, f.clock);
    EXPECT_EQ(f.backup->daily.front().document.version, 1);
}

TEST(WorklogStoreSaving, AFailingDailyBackupWarnsButTheSaveHappens)
{
    StoreFixture f;
    auto store = f.make();
    addBlock(*store, 1);
    storeSaving(*store).flushPersistence();

    f.backup->dailyFailure = QStringLiteral("Kein Platz.");
    addBlock(*store, 2);
    storeSaving(*store).flushPersistence();
    // The warning is the fixed prefix followed by the reason the backup gave. It is kept apart
    // from the persistence error, which must stay empty because the store itself was written.
    EXPECT_EQ(storeBanners(*store).backupWarning(),
              l10n(u"Die automatische Sicherung ist nicht verfügbar: ") + u"Kein Platz.");
    EXPECT_EQ(f.persistence->saved.size(), 2u);
    EXPECT_FALSE(storeBanners(*store).persistenceErrorMessage().has_value());

    f.backup->dailyFailure.reset();
    addBlock(*store, 3);
    storeSaving(*store).flushPersistence();
    // The next backup that succeeds takes the warning away; no retry is needed.
    EXPECT_FALSE(storeBanners(*store).backupWarning().has_value());
}

TEST(WorklogStoreSaving, AFailedSaveKeepsTheLastSavedStateAndStopsSavingUntilARetry)
{
    StoreFixture f;
    auto store = f.make();
    addBlock(*store, 1);
    storeSaving(*store).flushPersistence();
    const WorklogSnapshot saved = f.persistence->saved.back();

    // Put up first so that its removal can be seen: after a failed save the store must not go on
    // confirming the entry.
    WorklogStoreProbe::showActionFeedback(*store, WorklogActionFeedback::Kind::added);
    ASSERT_TRUE(storeUndo(*store).actionFeedback().has_value());
    f.persistence->saveFailure = QStringLiteral("Datenträger voll.");
    addBlock(*store, 2);
    storeSaving(*store).flushPersistence();

    EXPECT_EQ(storeBanners(*store).persistenceErrorMessage(), failureMessage(QStringLiteral("Datenträger voll.")));
    EXPECT_FALSE(WorklogStoreProbe::persistenceWritable(*store));
    EXPECT_FALSE(storeUndo(*store).actionFeedback().has_value());
    // The last saved state must not move on to the one that failed. Later saves are compared with
    // it, and a wrong value would make the lost change look as if it were already stored.
    EXPECT_EQ(WorklogStoreProbe::lastSavedSnapshot(*store), saved);

    // Session-only: nothing reaches the storage, even once it works again.
    f.persistence->saveFailure.reset();
    addBlock(*store, 3);
    // Both ways of saving are tried, the delayed one and the immediate one. While the store is not
    // writable neither may write, so the count stays at 1.
    WorklogStoreProbe::schedulePersistence(*store);
    storeSaving(*store).flushPersistence();
    f.scheduler.advance(milliseconds(1000));
    EXPECT_EQ(f.persistence->saved.size(), 1u);

    storeSaving(*store).retryPersistence();
    ASSERT_EQ(f.persistence->saved.size(), 2u);
    // The retry writes the current state in one go: the block saved at first, the one whose save
    // failed and the one added during the session-only time.
    EXPECT_EQ(f.persistence->saved.back().days.at(dayKey(today)).size(), 3u);
    EXPECT_FALSE(storeBanners(*store).persistenceErrorMessage().has_value());
    EXPECT_TRUE(WorklogStoreProbe::persistenceWritable(*store));
}

// A nearly full disk: the day's backup is written only when the store's next save still has room
// after it; else it is skipped with a warning that names the cause, and the store is saved.
TEST(WorklogStoreSaving, OnANearlyFullDiskTheDaysBackupLeavesTheStoreItsRoom)
{
    QTemporaryDir dir;
    StoreFixture f;
    // The backup service asks for the free space through a lambda that holds this variable by
    // reference. Each assignment below changes what the next save sees, and the variable has to
    // outlive the service.
    std::optional<qint64> free;
    auto backup = std::make_shared<BackupService>(dir.filePath(QStringLiteral("Sicherungen")),
                                                  [&](const QString&) { return free; });
    // Built by hand because this test needs the real backup service in place of the fixture's
    // double.
    auto store = std::make_unique<WorklogStore>(at(today, 10), Calendar(berlin), f.calendarService, f.persistence,
                                                WorklogInitialContent::empty, false, true, backup, &f.defaults,
                                                f.environment());
    addBlock(*store, 1);
    storeSaving(*store).flushPersistence();
    // The next backup will hold the state just saved, so encoding that same state with the same
    // clock gives the size to expect, both for the limit and for the text of the warning.
    const qint64 backupSize =
        BackupService::encode(BackupDocument::make(f.persistence->saved.back(), std::nullopt, f.clock)).size();
    // 4 << 20 is 4,194,304 bytes, or 4 MiB. The double reports this as the size of the store file,
    // so no large file has to be written.
    const qint64 storeSize = 4 << 20;
    f.persistence->storedSize = storeSize;

    // Room for the backup and exactly the store file again: no margin left, so no backup.
    free = backupSize + storeSize;
    addBlock(*store, 2);
    storeSaving(*store).flushPersistence();
    EXPECT_EQ(f.persistence->saved.size(), 2u);
    EXPECT_FALSE(storeBanners(*store).persistenceErrorMessage().has_value());
    // The skipped backup must leave no file behind, while the save count above has still gone up
    // to 2.
    EXPECT_TRUE(backup->available().isEmpty());
    EXPECT_EQ(storeBanners(*store).backupWarning(),
              l10n(u"Die automatische Sicherung ist nicht verfügbar: ") +
                  l10n(u"Auf dem Datenträger ist nicht genug Platz für die heutige Sicherung (%@) und das nächste "
                       u"Speichern der Daten; frei sind %@. Das Speichern der Daten geht vor.",
                       {byteCountText(backupSize), byteCountText(*free)}));

    // With room for the store file twice over, the day's backup is written and the warning goes.
    free = backupSize + 2 * storeSize + (2 << 20);
    addBlock(*store, 3);
    storeSaving(*store).flushPersistence();
    EXPECT_EQ(f.persistence->saved.size(), 3u);
    EXPECT_EQ(backup->available().size(), 1);
    EXPECT_FALSE(storeBanners(*store).backupWarning().has_value());
}

// After a failed save, "Try again" writes the store before the day's backup, which still holds
// the state saved before.
TEST(WorklogStoreSaving, ATryAgainSavesTheStoreBeforeTheDaysBackup)
{
    StoreFixture f;
    auto store = f.make();
    addBlock(*store, 1);
    storeSaving(*store).flushPersistence();
    const WorklogSnapshot first = f.persistence->saved.back();

    // Holds, for each backup attempt, how many saves had succeeded by then. This shows the order
    // of the two writes, which the final state alone could not.
    std::vector<std::size_t> savesAtBackup;
    f.backup->whenDaily = [&] { savesAtBackup.push_back(f.persistence->saved.size()); };
    // Both writes fail, as on a full disk. The hook runs for the failing backup attempt too, which
    // is why the list holds an entry after this flush.
    f.persistence->saveFailure = QStringLiteral("Datenträger voll.");
    f.backup->dailyFailure = QStringLiteral("Kein Platz.");
    addBlock(*store, 2);
    storeSaving(*store).flushPersistence();
    ASSERT_TRUE(storeBanners(*store).persistenceErrorMessage().has_value());
    EXPECT_EQ(savesAtBackup, std::vector<std::size_t>{1}); // an ordinary save: the backup first

    f.persistence->saveFailure.reset();
    f.backup->dailyFailure.reset();
    storeSaving(*store).retryPersistence();
    ASSERT_EQ(f.persistence->saved.size(), 2u);
    // The second attempt sees two saves, so the store was written before the backup. On a full
    // disk the log then gets the room first.
    EXPECT_EQ(savesAtBackup, (std::vector<std::size_t>{1, 2}));
    ASSERT_EQ(f.backup->daily.size(), 1u);
    // Although it is written after the store, the backup holds the state with one block. The retry
    // has to keep the earlier state at hand before the save replaces it as the last saved one.
    EXPECT_EQ(f.backup->daily.back().document.snapshot, first);
    EXPECT_FALSE(storeBanners(*store).persistenceErrorMessage().has_value());
    EXPECT_FALSE(storeBanners(*store).backupWarning().has_value());
}

TEST(WorklogStoreSaving, AnUnchangedSnapshotWritesNothingAndClearsTheBanner)
{
    StoreFixture f;
    auto store = f.make();
    addBlock(*store, 1);
    storeSaving(*store).flushPersistence();

    f.persistence->saveFailure = QStringLiteral("Datenträger voll.");
    addBlock(*store, 2);
    storeSaving(*store).flushPersistence();
    ASSERT_TRUE(storeBanners(*store).persistenceErrorMessage().has_value());

    // The change that failed is taken back in memory: the retry finds nothing to write.
    storeUndo(*store).undoLastTimeChange();
    f.persistence->saveFailure.reset();
    // Taken here and not assumed to be zero, because an ordinary save tries the backup before the
    // store and the failed one may have left a backup.
    const std::size_t dailyBefore = f.backup->daily.size();
    storeSaving(*store).retryPersistence();
    // After the undo the log equals the last saved state. The retry then writes neither store nor
    // backup, but still has to end the error.
    EXPECT_EQ(f.persistence->saved.size(), 1u);
    EXPECT_EQ(f.backup->daily.size(), dailyBefore);
    EXPECT_FALSE(storeBanners(*store).persistenceErrorMessage().has_value());
}

// A save compares and writes only the days written since the last one; whichever way an edit
// reaches the days, the store file holds it afterwards.
using NamedEdits = std::vector<std::pair<const char*, std::function<void()>>>;

// Each edit in turn changes the log, and the save after it leaves `stored` holding the log.
void expectEachSaved(WorklogStore& store, const NamedEdits& edits, const std::function<WorklogSnapshot()>& stored)
{
    // The edits build on one another and run in the order given; an undo, for example, refers to
    // the edit before it. Moving or removing an entry can change what the later ones act on.
    for (const auto& [name, edit] : edits) {
        SCOPED_TRACE(name);
        const WorklogSnapshot before = storeSaving(store).snapshot();
        edit();
        storeSaving(store).flushPersistence();
        ASSERT_FALSE(storeBanners(store).persistenceErrorMessage());
        // An edit without effect would leave the stored state equal to the log anyway and prove
        // nothing, so the log has to differ from before.
        EXPECT_NE(storeSaving(store).snapshot(), before);
        // The callback is asked again after each save, so the comparison uses what is stored at
        // that moment.
        EXPECT_EQ(stored(), storeSaving(store).snapshot());
    }
}

TEST(WorklogStoreSaving, EveryWayOfChangingTheDaysReachesTheStoreFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("log.store"));
    const Date farDay = dayKey(today.addDays(-100));
    WorklogDays days;
    for (const int offset : {-100, -1, 0, 1}) {
        // Keeps the block numbers apart: offset -100 gives 10, -1 gives 1000, 0 gives 1010 and 1
        // gives 1020, and the second block of a day takes the next number.
        const int n = 10 * (offset + 101);
        days[dayKey(today.addDays(offset))] = {block(n, 480, 540), block(n + 1, 600, 660)};
    }
    // The temporary object writes the file and is gone at the end of the statement, before the
    // store opens the same path.
    DatabaseWorklogPersistence(QStringLiteral("KavelWorklog"), false, path).save(StoreFixture::storedForm(days));

    StoreFixture f;
    WorklogStoreEnvironment environment = f.environment();
    // Work handed to the background is dropped and never runs, so the edits and saves below must
    // reach the file without it.
    environment.runInBackground = [](std::function<void()>) {};
    auto store = std::make_unique<WorklogStore>(
        at(today, 10), Calendar(berlin), f.calendarService,
        std::make_shared<DatabaseWorklogPersistence>(QStringLiteral("KavelWorklog"), false, path),
        WorklogInitialContent::empty, false, true, f.backup, &f.defaults, environment);
    const auto stored = [&] {
        // Reads the file through a new object, so the result comes from the disk and not from
        // anything the running store holds in memory.
        return DatabaseWorklogPersistence(QStringLiteral("KavelWorklog"), false, path).load()->normalized();
    };
    // Taken before the edits start, since one of them removes this block by its identifier and the
    // next brings it back.
    const QUuid todays = storeDayQueries(*store).blocks(at(today, 10)).front().id;
    const NamedEdits edits = {
        {"a day replaced",
         [&] { editDay(*store, dayKey(today), [](auto& b) { b.front().note = QStringLiteral("1"); }); }},
        {"another day replaced",
         [&] { editDay(*store, dayKey(today.addDays(-1)), [](auto& b) { b.back().title = QStringLiteral("2"); }); }},
        {"a far day replaced", [&] { editDay(*store, farDay, [](auto& b) { b.pop_back(); }); }},
        {"a day emptied", [&] { editDay(*store, dayKey(today.addDays(1)), [](auto& b) { b.clear(); }); }},
        {"a block removed", [&] { storeBlockEdits(*store).removeBlock(todays); }},
        {"the removal undone", [&] { storeUndo(*store).undoLastTimeChange(); }},
        {"calendar copies merged",
         [&] {
             CalendarEventSnapshot meeting;
             meeting.identifier = QStringLiteral("m");
             meeting.title = QStringLiteral("Meeting");
             meeting.startDate = at(today, 13);
             meeting.endDate = at(today, 14);
             // Files the copy under the calendar "cal"; the edit after this one drops the copies
             // of that same calendar and would change nothing without it.
             storeCalendarIntegration(*store).applyCalendarEvents({meeting}, at(today, 10), QStringLiteral("cal"));
         }},
        {"a calendar's copies dropped",
         [&] { WorklogStoreProbe::removeLinkedCalendarBlocks(*store, QStringLiteral("cal")); }},
        {"the selected day reset", [&] { storeBlockEdits(*store).resetSelectedDay(); }},
        {"the log moved to another zone", [&] { EXPECT_TRUE(storeSaving(*store).refreshTimeZone(Calendar(newYork))); }},
        {"a day replaced in the new zone",
         [&] {
             // After the move the days are keyed by New York midnights. A key made for Berlin
             // would name a different instant and miss the existing day.
             editDay(*store, dayKey(today.addDays(-1), newYork), [](auto& b) { b.front().note = QStringLiteral("3"); });
         }},
    };
    expectEachSaved(*store, edits, stored);
}

TEST(WorklogStoreSaving, ASaveWritesTheDaysAnEditChangedAndTheSettingsOnlyWhenTheyChanged)
{
    StoreFixture f;
    // Three days, of which the test changes one at a time, so a save that names more than the
    // edited day is noticed.
    f.persistence->stored = StoreFixture::storedForm({{dayKey(today.addDays(-300)), {block(1, 480, 540)}},
                                                      {dayKey(today.addDays(-1)), {block(2, 480, 540)}},
                                                      {dayKey(today), {block(3, 480, 540), block(4, 600, 660)}}});
    auto store = f.make();
    const auto save = [&] {
        storeSaving(*store).flushPersistence();
        ASSERT_FALSE(storeBanners(*store).persistenceErrorMessage());
        // The double applies just the parts it is told about. Equality with the full snapshot
        // shows that nothing changed was left out of that notice.
        EXPECT_EQ(f.persistence->stored, storeSaving(*store).snapshot());
    };

    editDay(*store, dayKey(today), [](auto& b) { b.front().note = QStringLiteral("geändert"); });
    save();
    ASSERT_EQ(f.persistence->told.size(), 1u);
    EXPECT_EQ(f.persistence->told.back().days, std::set<Date>{dayKey(today)});
    EXPECT_FALSE(f.persistence->told.back().settings);

    // Changed and changed back: nothing to write.
    editDay(*store, dayKey(today.addDays(-1)), [](auto& b) { b.front().note = QStringLiteral("kurz"); });
    // Puts back the note that a newly built block has, so the day equals its saved form again. A
    // day that was touched must still be compared before it is written.
    editDay(*store, dayKey(today.addDays(-1)), [](auto& b) { b.front().note = block(2, 480, 540).note; });
    save();
    EXPECT_EQ(f.persistence->told.size(), 1u);

    // 450 is 07:30. The change concerns a setting and no day, so the save names an empty set of
    // days and sets the settings flag.
    storeSchedules(*store).setCoreStartMinute(450);
    save();
    ASSERT_EQ(f.persistence->told.size(), 2u);
    EXPECT_TRUE(f.persistence->told.back().days.empty());
    EXPECT_TRUE(f.persistence->told.back().settings);

    // A day moved between keys is written under both.
    editDay(*store, dayKey(today.addDays(-300)), [](auto& b) { b.clear(); });
    editDay(*store, dayKey(today.addDays(-299)), [](auto& b) { b.push_back(block(1, 480, 540)); });
    save();
    // The emptied day has to be named as well. If only the new key were written, the block would
    // stay stored under the old one and appear twice.
    EXPECT_EQ(f.persistence->told.back().days,
              (std::set<Date>{dayKey(today.addDays(-300)), dayKey(today.addDays(-299))}));
}

// The store file writes only what a save says changed: each way of changing a day has to say so,
// also right after a save, a restore or the move to another zone.
TEST(WorklogStoreSaving, EveryWayOfChangingADayIsWrittenByTheNextSave)
{
    StoreFixture f;
    f.persistence->stored = StoreFixture::storedForm(
        {{dayKey(today.addDays(-1)), {block(1, 480, 540)}}, {dayKey(today), {block(2, 480, 540), block(3, 600, 660)}}});
    auto store = f.make();
    // Sets the day that the reset further down acts on, so the test does not depend on the store's
    // initial selection.
    storeSelection(*store).setSelectedDate(dayKey(today));
    const auto meeting = [](const QString& id, int hour) {
        CalendarEventSnapshot event;
        event.identifier = id;
        event.title = QStringLiteral("Termin");
        event.startDate = at(today, hour);
        event.endDate = at(today, hour + 1);
        return event;
    };
    // Holds a single day, two days back, that the log does not have yet. Restoring it both adds
    // this day and takes the others away, and the store file has to follow in both.
    WorklogSnapshot restored = StoreFixture::storedForm({{dayKey(today.addDays(-2)), {block(7, 540, 600)}}});
    const NamedEdits edits = {
        {"an edit", [&] { editDay(*store, dayKey(today), [](auto& b) { b.front().note = QStringLiteral("1"); }); }},
        {"the edit undone after its save", [&] { storeUndo(*store).undoLastTimeChange(); }},
        {"and redone", [&] { storeUndo(*store).redoLastChange(); }},
        {"a block removed", [&] { storeBlockEdits(*store).removeBlock(block(3, 600, 660).id); }},
        {"calendar copies merged",
         [&] {
             storeCalendarIntegration(*store).applyCalendarEvents({meeting(QStringLiteral("m"), 13)}, at(today, 10),
                                                                 QStringLiteral("cal"));
         }},
        {"a calendar's copies dropped",
         [&] { WorklogStoreProbe::removeLinkedCalendarBlocks(*store, QStringLiteral("cal")); }},
        {"the selected day reset", [&] { storeBlockEdits(*store).resetSelectedDay(); }},
        {"the reset undone", [&] { storeUndo(*store).undoLastTimeChange(); }},
        {"a backup restored",
         [&] {
             // After this the log consists of the restored day alone, which is why the following
             // edits address the day two days back.
             storeBackups(*store).restore(BackupDocument::make(restored, std::nullopt, at(today.addDays(-1), 20)));
         }},
        {"an edit after the restore",
         [&] { editDay(*store, dayKey(today.addDays(-2)), [](auto& b) { b.front().title = QStringLiteral("2"); }); }},
        {"the log moved to another zone", [&] { EXPECT_TRUE(storeSaving(*store).refreshTimeZone(Calendar(newYork))); }},
        {"an edit in the new zone",
         [&] {
             editDay(*store, dayKey(today.addDays(-2), newYork), [](auto& b) { b.front().note = QStringLiteral("3"); });
         }},
        {"the whole log replaced", [&] { store->setDays({{dayKey(today, newYork), {block(9, 60, 120)}}}); }},
    };
    // Reads the double's stored state, which is built up from the days each save names. A way of
    // editing that fails to report its day leaves an outdated day here.
    expectEachSaved(*store, edits, [&] { return *f.persistence->stored; });
}

// The banner of a store file written anew ends each of its two sentences with a full stop, the
// one that names the new file too, in every language.
TEST(WorklogStoreSaving, TheReplacedFileBannerEndsEachSentenceWithAFullStop)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("KavelWorklog"));
    const QString path = QDir(folder).filePath(QStringLiteral("KavelWorklog-06.store"));
    for (const AppLanguage language : allAppLanguages) {
        SCOPED_TRACE(toText(language).toStdString());
        ScopedLanguage scoped(language);
        // One target folder for each language, because renaming onto a folder left by the previous
        // round would fail.
        const QString elsewhere = dir.filePath(QStringLiteral("anderswo-") + toText(language));
        ASSERT_TRUE(QDir().mkpath(folder));
        StoreFixture f;
        WorklogStore store(at(today, 10), Calendar(berlin), f.calendarService,
                           std::make_shared<DatabaseWorklogPersistence>(QStringLiteral("KavelWorklog"), false, path),
                           WorklogInitialContent::empty, false, true, f.backup, &f.defaults, f.environment());
        addBlock(store, 1);
        // The first save puts the log into a file at the path, so that there is a file to move
        // away while the store is running.
        storeSaving(store).flushPersistence();
        ASSERT_TRUE(QDir().rename(folder, elsewhere));
        addBlock(store, 2);
        storeSaving(store).flushPersistence();
        ASSERT_TRUE(storeBanners(store).statusMessage());
        // Asked for after the move, since the canonical path can be resolved only where the file
        // lies now. It also resolves links in the temporary folder's path, as the banner does.
        const QString previous = QFileInfo(QDir(elsewhere).filePath(QStringLiteral("KavelWorklog-06.store"))).canonicalFilePath();
        const QString& message = *storeBanners(store).statusMessage();
        // Looks for the full stop and the space right after the new path; the check after it
        // covers the end of the second sentence.
        EXPECT_TRUE(message.contains(path + QStringLiteral(". "))) << message.toStdString();
        EXPECT_TRUE(message.endsWith(previous + u'.')) << message.toStdString();
        // Clears away the new file, so the next language starts without a log and not with the two
        // blocks of this round.
        QDir(folder).removeRecursively();
    }
}

// The store file removed, renamed or moved away with its folder while the store runs: the next
// save writes the whole log into a new file at the path and the banner says why; the next start
// shows every entry. Where no file can be made there, the store goes on for the session only.
TEST(WorklogStoreSaving, AStoreFileRemovedOrMovedAwayIsWrittenAnewAndTheNextStartShowsEveryEntry)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("KavelWorklog"));
    const QString path = QDir(folder).filePath(QStringLiteral("KavelWorklog-06.store"));
    const QString elsewhere = dir.filePath(QStringLiteral("anderswo"));
    const std::vector<std::pair<const char*, std::function<void()>>> moves = {
        {"removed",
         [&] {
             // The database also keeps its write-ahead log and shared memory in files with these
             // suffixes. Removing the main file alone would leave them lying beside the new one.
             for (const char* side : {"", "-wal", "-shm"})
                 QFile::remove(path + QLatin1String(side));
         }},
        {"renamed", [&] { QFile::rename(path, path + QStringLiteral(".alt")); }},
        {"folder moved", [&] { QDir().rename(folder, elsewhere); }},
    };
    StoreFixture f;
    // Gives a new store with a new persistence object on the same path, which stands for starting
    // the program again.
    const auto start = [&] {
        return std::make_unique<WorklogStore>(
            at(today, 10), Calendar(berlin), f.calendarService,
            std::make_shared<DatabaseWorklogPersistence>(QStringLiteral("KavelWorklog"), false, path),
            WorklogInitialContent::empty, false, true, f.backup, &f.defaults, f.environment());
    };
    const QString replaced = l10n(u"Die Datei des Arbeitsjournals wurde entfernt oder verschoben. Es steht jetzt "
                                  u"vollständig in einer neuen Datei an ihrer Stelle: %@.",
                                  {path});
    // Where the old file went, said with it.
    const std::map<std::string, QString> previousAt = {
        {"renamed", path + QStringLiteral(".alt")},
        {"folder moved", QDir(elsewhere).filePath(QStringLiteral("KavelWorklog-06.store"))},
    };
    // Must be called after the move, as the canonical path is looked up on the disk at the time of
    // the call. For a case without an entry the banner is the first sentence alone.
    const auto replacedFrom = [&](const std::string& name) -> QString {
        const auto it = previousAt.find(name);
        if (it == previousAt.end())
            return replaced;
        return replaced + u' ' +
               l10n(u"Die bisherige Datei liegt jetzt in %@.", {QFileInfo(it->second).canonicalFilePath()});
    };
    for (const auto& [name, move] : moves) {
        SCOPED_TRACE(name);
        // Both folders are cleared so that the cases do not share files and the folder can be
        // renamed to the same target again.
        QDir(folder).removeRecursively();
        QDir(elsewhere).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(folder));
        {
            // The inner scope ends this store before the next one opens the file, as when the
            // program is closed and started again.
            auto store = start();
            addBlock(*store, 1);
            storeSaving(*store).flushPersistence();
            // Creating the file in an empty folder is an ordinary first save. The banner belongs
            // to a file that was there and then went missing.
            EXPECT_FALSE(storeBanners(*store).statusMessage());
            move();
            addBlock(*store, 2);
            storeSaving(*store).flushPersistence();
            EXPECT_FALSE(storeBanners(*store).persistenceErrorMessage());
            EXPECT_EQ(storeBanners(*store).statusMessage(), replacedFrom(name));
        }
        auto next = start();
        EXPECT_TRUE(storeStorage(*next).loadedExistingData());
        // Block 1 was saved to the old file only, before the move. Finding two blocks shows that
        // the new file got the whole log and not just the day's latest change.
        EXPECT_EQ(storeDayQueries(*next).blocks(at(today, 10)).size(), 2u);
    }

    // A file where the folder was: no new store can be made, and the save fails as any does,
    // naming the file in the way.
    auto store = start();
    // The store started from the last case's file with two blocks, and the folder now goes to a
    // third place while that store is running.
    QDir().rename(folder, elsewhere + QStringLiteral("-2"));
    {
        // A plain file under the folder's name keeps the folder from being made again. The scope
        // closes it, so it can be removed later.
        QFile blocker(folder);
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    addBlock(*store, 3);
    storeSaving(*store).flushPersistence();
    ASSERT_TRUE(storeBanners(*store).persistenceErrorMessage());
    // Compared by its beginning, because the banner may go on after this text to say where the
    // earlier log lies.
    EXPECT_TRUE(storeBanners(*store).persistenceErrorMessage()->startsWith(failureMessage(
        l10n(u"An der Stelle von %@ liegt jetzt eine andere Datei; sie bleibt unverändert.", {folder}))));
    EXPECT_TRUE(storeBanners(*store).persistenceRetryOffered());
    // Once the path can take a file, trying again writes everything there.
    ASSERT_TRUE(QFile::remove(folder));
    // The folder does not exist at this point, so the retry has to create it as well as the file
    // inside.
    storeSaving(*store).retryPersistence();
    EXPECT_FALSE(storeBanners(*store).persistenceErrorMessage());
    EXPECT_EQ(storeBanners(*store).statusMessage(),
              replaced + u' ' +
                  l10n(u"Die bisherige Datei liegt jetzt in %@.",
                       {QFileInfo(elsewhere + QStringLiteral("-2/KavelWorklog-06.store")).canonicalFilePath()}));
    store.reset();
    // The two blocks loaded at the start and block 3, which had failed to save, are all in the new
    // file. The store was released first so that the file is read by a new one.
    EXPECT_EQ(storeDayQueries(*start()).blocks(at(today, 10)).size(), 3u);

    // The same, but the folder itself comes back: trying again takes its file back and saves
    // there, and the banner meanwhile names where the file lies, also once it moved on.
    QDir(folder).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(folder));
    // Starts from an empty folder, so the counts from here on begin at zero again.
    store = start();
    addBlock(*store, 1);
    storeSaving(*store).flushPersistence();
    const QString first = elsewhere + QStringLiteral("-3");
    const QString second = elsewhere + QStringLiteral("-4");
    ASSERT_TRUE(QDir().rename(folder, first));
    {
        QFile blocker(folder);
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    // Call it only when the file already lies in the given folder, for the canonical path is
    // looked up there.
    const auto keptIn = [&](const QString& away) {
        return l10n(u"Das Arbeitsjournal bis zur letzten Speicherung liegt jetzt in %@.",
                    {QFileInfo(QDir(away).filePath(QStringLiteral("KavelWorklog-06.store"))).canonicalFilePath()});
    };
    addBlock(*store, 4);
    storeSaving(*store).flushPersistence();
    ASSERT_TRUE(storeBanners(*store).persistenceErrorMessage());
    EXPECT_TRUE(storeBanners(*store).persistenceErrorMessage()->contains(keptIn(first)))
        << storeBanners(*store).persistenceErrorMessage()->toStdString();
    // Moves the file once more while the store is in its failed state. The blocking file is still
    // in place, so the retry fails again but has to look up the new place for the banner.
    ASSERT_TRUE(QDir().rename(first, second));
    storeSaving(*store).retryPersistence();
    ASSERT_TRUE(storeBanners(*store).persistenceErrorMessage());
    EXPECT_TRUE(storeBanners(*store).persistenceErrorMessage()->contains(keptIn(second)))
        << storeBanners(*store).persistenceErrorMessage()->toStdString();
    ASSERT_TRUE(QFile::remove(folder));
    // The blocking file has to go first, as the folder returns under the same name.
    ASSERT_TRUE(QDir().rename(second, folder));
    // Empties the status, so that the check after the retry shows that taking the old file back
    // does not announce a new one.
    storeBanners(*store).setStatusMessage(std::nullopt);
    storeSaving(*store).retryPersistence();
    EXPECT_FALSE(storeBanners(*store).persistenceErrorMessage());
    EXPECT_FALSE(storeBanners(*store).statusMessage());
    store.reset();
    // Block 1 came back with the file, and block 4, held in memory since the first failure, was
    // added to it by the retry.
    EXPECT_EQ(storeDayQueries(*start()).blocks(at(today, 10)).size(), 2u);
    EXPECT_FALSE(QFileInfo::exists(first));
    EXPECT_FALSE(QFileInfo::exists(second));
}

TEST(WorklogStoreSaving, TheSnapshotLeavesEmptyOptionalPartsOut)
{
    StoreFixture f;
    auto store = f.make();
    // One day without blocks and one whose blocks are out of order, so the snapshot has something
    // to drop and something to sort.
    store->setDays({{dayKey(today), {}}, {dayKey(today.addDays(1)), {block(2, 600, 660), block(1, 540, 600)}}});
    storeCalendarIntegration(*store).setCalendarSuppressions({{dayKey(today), {}}});

    const WorklogSnapshot s = storeSaving(*store).snapshot();
    EXPECT_FALSE(s.companionJournal.has_value());
    EXPECT_FALSE(s.referenceStyles.has_value());
    EXPECT_FALSE(s.aiPromptTemplates.has_value());
    EXPECT_FALSE(s.statisticsConfiguration.has_value());
    EXPECT_FALSE(s.workSchedules.has_value());
    EXPECT_FALSE(s.dayWorkOverrides.has_value());
    EXPECT_EQ(s.workingWeekdays, (std::set<std::int64_t>{2, 3, 4, 5, 6}));
    EXPECT_EQ(s.dayTimeZoneIdentifier, QStringLiteral("Europe/Berlin"));
    // Normalised: no empty day, no empty suppression set, blocks in block order.
    ASSERT_EQ(s.days.size(), 1u);
    EXPECT_EQ(s.days.begin()->second.front().id, numberedId(1));
    EXPECT_TRUE(s.calendarSuppressions.empty());

    storeReferences(*store).setReferenceStyles({{QStringLiteral("#alpha"), ReferenceStyle{ReferenceColorToken::plum}}});
    // A journal without entries counts as absent even though it was set, while the reference style
    // set above makes its part appear.
    storeCompanion(*store).setCompanionJournal(CompanionJournal{1, {}});
    EXPECT_TRUE(storeSaving(*store).snapshot().referenceStyles.has_value());
    EXPECT_FALSE(storeSaving(*store).snapshot().companionJournal.has_value());
}

// Starts a store whose first load fails although a log is stored, and then makes loading work
// again. A test may change the original log before start(), which copies it into the persistence
// double; later changes to it no longer reach the store.
struct FailedLoadFixture : StoreFixture {
    WorklogSnapshot original = storedForm({{dayKey(today.addDays(-1)), {block(7, 540, 600)}}});
    std::unique_ptr<WorklogStore> store;

    void start()
    {
        persistence->stored = original;
        persistence->loadFailure = QStringLiteral("Gesperrt.");
        // The sample content gives the session days of its own that differ from the stored log, so
        // a test can tell which of the two the store shows.
        store = make(WorklogInitialContent::sample);
        ASSERT_TRUE(WorklogStoreProbe::initialLoadFailed(*store));
        // Lifted only after the store was built: the first load has failed, and the next attempt,
        // made by a retry, can succeed.
        persistence->loadFailure.reset();
    }
};

TEST(WorklogStoreSaving, ARetryAfterAFailedLoadIsRefusedOnceSomethingWasEntered)
{
    FailedLoadFixture f;
    f.start();
    // This entry exists only in the session. Reloading would lose it and saving would overwrite
    // the stored log, so the retry has to refuse both.
    addBlock(*f.store, 1);

    storeSaving(*f.store).retryPersistence();
    EXPECT_EQ(storeBanners(*f.store).persistenceErrorMessage(), retryRefusal());
    EXPECT_TRUE(WorklogStoreProbe::initialLoadFailed(*f.store));
    EXPECT_FALSE(WorklogStoreProbe::persistenceWritable(*f.store));
    // The one load is that of the start. The refusal comes before storage is read again, even
    // though reading would work by now.
    EXPECT_EQ(f.persistence->loads, 1);
    EXPECT_TRUE(f.persistence->saved.empty());
    EXPECT_EQ(f.persistence->stored, f.original);
}

TEST(WorklogStoreSaving, ARetryAfterAFailedLoadWithoutChangesReloadsTheStoredLog)
{
    FailedLoadFixture f;
    f.start();
    // The reload sets rows aside: the banner names them although the retry writes nothing.
    f.persistence->setAside = SetAsideEntries{2, 0, QStringLiteral("/daten/KavelWorklog.store")};
    ASSERT_FALSE(storeBanners(*f.store).setAsideNotice());
    storeSaving(*f.store).retryPersistence();

    ASSERT_TRUE(storeBanners(*f.store).setAsideNotice());
    EXPECT_TRUE(storeBanners(*f.store).setAsideNotice()->contains(QStringLiteral("/daten/KavelWorklog.store")));
    // The sample days must be gone: the reload replaces the session's log and does not merge the
    // two.
    EXPECT_EQ(f.store->allDays(), f.original.days);
    EXPECT_TRUE(storeStorage(*f.store).loadedExistingData());
    EXPECT_FALSE(storeBanners(*f.store).persistenceErrorMessage().has_value());
    EXPECT_FALSE(WorklogStoreProbe::initialLoadFailed(*f.store));
    EXPECT_TRUE(WorklogStoreProbe::persistenceWritable(*f.store));
    // The reloaded log is what is stored: nothing to write.
    EXPECT_TRUE(f.persistence->saved.empty());

    // Shows that the reload has left the store fully in use: a normal edit is saved again without
    // a further retry.
    addBlock(*f.store, 1);
    storeSaving(*f.store).flushPersistence();
    EXPECT_EQ(f.persistence->saved.size(), 1u);
}

TEST(WorklogStoreSaving, ARefusedReloadLeavesTheSessionRetryable)
{
    FailedLoadFixture f;
    // Set before start() so that it is part of the stored log. The log can then be read, but the
    // store refuses its content until this part is removed.
    f.original.companionJournal = CompanionJournal{2, {}};
    // A marker for a reload that stops halfway: if the settings were taken over before the
    // refusal, the reminders would be on.
    f.original.reminders.enabled = true;
    f.start();
    // A copy, since the retry may replace the store's days and a reference could then point to
    // nothing.
    const std::vector<TimeBlock> seeded = f.store->allDays().at(dayKey(today));

    storeSaving(*f.store).retryPersistence();
    EXPECT_EQ(storeBanners(*f.store).persistenceErrorMessage(), failureMessage(BackupError::invalid().description()));
    // The refused reload must leave both the days and the settings as they were; the store goes on
    // with the sample content.
    EXPECT_EQ(f.store->allDays().at(dayKey(today)), seeded);
    EXPECT_FALSE(storeReminders(*f.store).reminderSettings().enabled);

    // Once the stored log is readable, the next retry takes it over.
    f.persistence->stored->companionJournal.reset();
    // The refusal did not count as a change by the user, so this retry may load again and is not
    // turned away.
    storeSaving(*f.store).retryPersistence();
    EXPECT_FALSE(storeBanners(*f.store).persistenceErrorMessage().has_value());
    EXPECT_EQ(f.store->allDays(), f.original.days);
    EXPECT_TRUE(storeReminders(*f.store).reminderSettings().enabled);
}

TEST(WorklogStoreSaving, ClosingAWindowCommitsItsEditorClearsTheEditingStateAndSaves)
{
    StoreFixture f;
    auto store = f.make();
    WorklogStoreProbe::setActionFeedback(*store, {QUuid::createUuid(), WorklogActionFeedback::Kind::added});
    // Stands for an editor with unsaved input: the block comes into being when the store commits
    // the editor. It is in the saved state below only if closing commits first and saves
    // afterwards.
    storeEditors(*store).setCommitActiveEditor([&store] { store->setDays({{dayKey(today), {block(1, 600, 630)}}}); });
    storeSheets(*store).setSearchPresented(true);
    storeStatistics(*store).setStatisticsEntryOrigin(dayKey(today));

    storeSaving(*store).windowWillClose();
    EXPECT_FALSE(storeUndo(*store).actionFeedback().has_value());
    EXPECT_FALSE(storeSheets(*store).searchPresented());
    EXPECT_FALSE(storeStatistics(*store).statisticsEntryOrigin().has_value());
    EXPECT_FALSE(storeActivity(*store).busy());
    // The scheduler was not advanced, so the save took place during the close itself and did not
    // wait for the delay.
    ASSERT_EQ(f.persistence->saved.size(), 1u);
    EXPECT_EQ(f.persistence->saved.back().days.at(dayKey(today)).size(), 1u);
}

} // namespace
} // namespace kavel
