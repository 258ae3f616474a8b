/*
 * Drives a WorklogAppDelegate through whole quits without a real dialog, disk store or clock. A
 * test puts the store into some state, usually through addBlock and breakSaving, scripts the
 * answers in choices and backupFile, and then calls applicationShouldTerminate, or flushForExit
 * and keepUnsavedForExit for a quit that may not ask. The outcome is read from the reply, from the
 * counters the callbacks raise, and from the fake persistence or the files written to a temporary
 * folder. Unsaved work counts as kept only once it is in one of those two places, so the tests
 * decode the files and compare them with the store's snapshot.
 */
#include "shell/WorklogAppDelegate.h"
#include "shell/ShellTestSupport.h"
#include "onboarding/model/OnboardingState.h"
#include "persistence/BackupService.h"
#include "settings/BackupManagementView.h"
#include "settings/BackupRestoreView.h"
#include "settings/SettingsServices.h"
#include "store/StoreTestSupport.h"
#include "store/WorklogStoreBanners.h"
#include "store/WorklogStoreDataOperations.h"
#include "store/WorklogStoreIntroduction.h"
#include "store/WorklogStorePendingChanges.h"
#include "store/WorklogStoreSaving.h"
#include "store/WorklogStoreSelection.h"
#include "support/ScopedUmask.h"
#include "support/TestSupport.h"
#include "ui/export/FakeFileChooser.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QWidget>

#include <gtest/gtest.h>

#include <deque>

namespace KAVEL_TEST_SCOPE {
using namespace kavel;
using namespace kavel::test;

// The main store as the background store of the registry, shown in one window, and a quit
// guard whose dialogs answer from a script.
struct QuitFixture : ::testing::Test {
    // Declared first, so it is built before and destroyed after the store, the window and the
    // delegate that the process-wide registry is used with.
    ShellReset reset;
    StoreFixture fixture;
    std::shared_ptr<WorklogStore> store = std::shared_ptr<WorklogStore>(fixture.make());
    WindowRegistry& registry = WindowRegistry::shared();
    QWidget window;
    // Answers for the unsaved-changes alert, used up from the front, one for each alert.
    std::deque<UnsavedExitChoice> choices;
    int alerts = 0;
    // Without a value this stands for a file panel that was cancelled.
    std::optional<QString> backupFile;
    QStringList errors;
    // Read through the gate's callback at the moment of asking, so a test can end the inference in
    // the middle of a waiting quit.
    bool inference = false;
    bool gateClosed = false;
    int finished = 0;
    int replies = 0;
    // Declared last and so destroyed first, while the members its callbacks write to still exist.
    std::unique_ptr<WorklogAppDelegate> delegate;

    QuitFixture()
    {
        // The same store is registered here and for the window below, but a quit has to ask about
        // it once. A second question after a scripted discard would find the queue empty and
        // cancel the quit.
        registry.setBackgroundStore(store);
        registry.flushBackgroundStore = [this] { storeSaving(*store).flushPersistence(); };
        registry.registerWindow(&window, store, QUuid::createUuid());
        QuitGuardPresenter presenter;
        presenter.askUnsavedChanges = [this] {
            ++alerts;
            // An exhausted script answers returnToApp. An alert the test did not expect therefore
            // cancels the quit, and a retry that keeps failing cannot loop forever.
            const UnsavedExitChoice c = choices.empty() ? UnsavedExitChoice::returnToApp : choices.front();
            if (!choices.empty())
                choices.pop_front();
            return c;
        };
        presenter.chooseBackupFile = [this](const QString& proposed) {
            // The name proposed to a user carries no suffix. Files the delegate names by itself
            // continue after "Backup-", which is what the tests of keepUnsavedForExit look for.
            EXPECT_EQ(proposed, QStringLiteral("KavelWorklog-Session-Backup.kavelworklog"));
            return backupFile;
        };
        presenter.showError = [this](const QString& message) { errors << message; };
        QuitInferenceGate gate{[this] { return inference; }, [this] { gateClosed = true; }};
        // Waiting runs on the fixture's scheduler and clock, so time passes only when a test
        // advances it.
        delegate = std::make_unique<WorklogAppDelegate>(registry, presenter, gate, fixture.scheduler.scheduler(),
                                                        [this] { return fixture.clock; });
        delegate->finish = [this] { ++finished; };
        delegate->replyTerminate = [this] { ++replies; };
    }

    // All blocks share the span 600 to 660 and differ only in n, so the tests tell results apart
    // by the number of blocks. The block is in the store's memory at once, but storedBlocks sees
    // it only after a save.
    void addBlock(int n)
    {
        editDay(*store, storeSelection(*store).selectedDate(),
                [n](std::vector<TimeBlock>& b) { b.push_back(block(n, 600, 660)); });
    }
    // Counts what the fake persistence holds for the selected day, not what the store shows.
    // Nothing saved yet and a day without an entry both give 0; the day is looked up with count
    // first because at throws for a missing key.
    std::size_t storedBlocks() const
    {
        const auto& s = fixture.persistence->stored;
        return s && s->days.count(storeSelection(*store).selectedDate())
                   ? s->days.at(storeSelection(*store).selectedDate()).size()
                   : 0;
    }
    // The save fails from now on: the store runs in session-only mode with unsaved changes.
    void breakSaving()
    {
        // The failure has to be in place before the flush, or block 9 would be saved and nothing
        // would be left unsaved. It stays until a test resets saveFailure. Block 9 remains in the
        // store's memory, which is why later counts include it. The ASSERT leaves only this helper
        // when it fails; the calling test runs on.
        fixture.persistence->saveFailure = QStringLiteral("disk full");
        addBlock(9);
        storeSaving(*store).flushPersistence();
        ASSERT_TRUE(storeBanners(*store).persistenceErrorMessage().has_value());
    }
};

// The block is not flushed by the test, so finding it stored shows that the quit itself saves. The
// gate is closed even though no inference was running.
TEST_F(QuitFixture, AHealthyStoreIsSavedAndQuitsWithoutAnAlert)
{
    addBlock(1);
    EXPECT_EQ(delegate->applicationShouldTerminate(), TerminateReply::now);
    EXPECT_EQ(alerts, 0);
    EXPECT_EQ(storedBlocks(), 1u);
    EXPECT_TRUE(gateClosed);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(storeDataOperations(*store).dataOperationActive());
}

TEST_F(QuitFixture, KeepingADraftCancelsTheQuitBeforeAnythingIsSaved)
{
    // This second store holds an open draft, and its prompt answers that the user wants to go on
    // editing.
    WorklogStoreEnvironment environment = fixture.environment();
    environment.askKeepChanges = [](const QString&, const QString&) { return KeepChangesAnswer::keepEditing; };
    auto editing = std::make_shared<WorklogStore>(at(today, 10), Calendar(berlin), fixture.calendarService,
                                                  fixture.persistence, WorklogInitialContent::empty, false, true,
                                                  fixture.backup, &fixture.defaults, environment);
    registry.registerWindow(&window, editing, QUuid::createUuid());
    ASSERT_TRUE(storePendingChanges(*editing).beginEntry(QStringLiteral("Typed"), 600, 660));
    // Both stores write to the same fake persistence, so an unchanged count shows that neither was
    // saved before the draft's answer cancelled the quit.
    const std::size_t saves = fixture.persistence->saved.size();
    EXPECT_EQ(delegate->applicationShouldTerminate(), TerminateReply::cancel);
    EXPECT_EQ(fixture.persistence->saved.size(), saves);
    EXPECT_EQ(finished, 0);
}

TEST_F(QuitFixture, QuittingDuringThePracticeAsksTheOnboardingToExitInstead)
{
    auto introduction = std::make_shared<OnboardingState>(nullptr);
    storeIntroduction(*store).setIntroduction(introduction);
    introduction->show();
    StoreFixture practiceFixture;
    introduction->setPractice(std::shared_ptr<WorklogStore>(practiceFixture.make()));
    int reopened = 0;
    // Clears what the fixture registered. Only the background store is put back, without a window,
    // and in that state the quit has to call reopenMain.
    registry.resetForTesting();
    registry.setBackgroundStore(store);
    registry.reopenMain = [&] { ++reopened; };
    EXPECT_EQ(delegate->applicationShouldTerminate(), TerminateReply::cancel);
    EXPECT_TRUE(introduction->exitRequested());
    EXPECT_EQ(reopened, 1);
    // Shown without a practice, the onboarding does not hold the quit.
    introduction->setPractice(nullptr);
    EXPECT_EQ(delegate->applicationShouldTerminate(), TerminateReply::now);
}

// Three quits in a row on one store. State carries over from one to the next, so their order
// matters for the counts.
TEST_F(QuitFixture, UnsavedSessionChangesAskUntilSavedExportedOrDiscarded)
{
    breakSaving();
    // Back to the app, and a failing retry that brings the alert back.
    choices = {UnsavedExitChoice::returnToApp};
    EXPECT_EQ(delegate->applicationShouldTerminate(), TerminateReply::cancel);
    EXPECT_EQ(alerts, 1);
    // A cancelled quit must not leave the data operation flag set, since the user goes on working
    // in the app.
    EXPECT_FALSE(storeDataOperations(*store).dataOperationActive());

    // The retry fails because saveFailure is still set, so the alert comes again and takes the
    // discard. That makes two alerts on top of the earlier one, 1 + 2 = 3.
    choices = {UnsavedExitChoice::retrySave, UnsavedExitChoice::discard};
    EXPECT_EQ(delegate->applicationShouldTerminate(), TerminateReply::now);
    EXPECT_EQ(alerts, 3);

    // A retry that succeeds goes on without another alert.
    alerts = 0;
    // Discarding let the quit go on but did not remove block 9 from memory. With block 10 beside
    // it, the successful retry writes both, hence the 2 stored blocks at the end.
    addBlock(10);
    // Flushed while saving still fails, so that the quit starts with unsaved changes. With the
    // failure reset first, this flush would save and no alert would come.
    storeSaving(*store).flushPersistence();
    fixture.persistence->saveFailure.reset();
    choices = {UnsavedExitChoice::retrySave};
    EXPECT_EQ(delegate->applicationShouldTerminate(), TerminateReply::now);
    EXPECT_EQ(alerts, 1);
    EXPECT_EQ(storedBlocks(), 2u);
}

TEST_F(QuitFixture, ExportingTheSessionWritesABackupAndACancelledPanelCancelsTheQuit)
{
    breakSaving();
    // backupFile has no value yet, so this export meets a cancelled panel.
    choices = {UnsavedExitChoice::exportBackup};
    EXPECT_EQ(delegate->applicationShouldTerminate(), TerminateReply::cancel);

    QTemporaryDir dir;
    backupFile = dir.filePath(QStringLiteral("session.kavelworklog"));
    choices = {UnsavedExitChoice::exportBackup};
    EXPECT_EQ(delegate->applicationShouldTerminate(), TerminateReply::now);
    QFile file(*backupFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const BackupDocument document = BackupService::decode(file.readAll());
    EXPECT_EQ(document.snapshot, storeSaving(*store).snapshot());

    // A file that cannot be written: the error is shown and the quit cancelled.
    backupFile = dir.filePath(QStringLiteral("missing/session.kavelworklog"));
    // The folder "missing" does not exist, so the file cannot be created there.
    choices = {UnsavedExitChoice::exportBackup};
    EXPECT_EQ(delegate->applicationShouldTerminate(), TerminateReply::cancel);
    // One error in total also shows that the cancelled panel and the successful export before it
    // reported none.
    EXPECT_EQ(errors.size(), 1);
}

TEST_F(QuitFixture, ARunningInferenceDefersTheQuitAndAnEditMadeMeanwhileIsSavedAtTheEnd)
{
    inference = true;
    EXPECT_EQ(delegate->applicationShouldTerminate(), TerminateReply::later);
    EXPECT_TRUE(gateClosed);
    // A second request joins the wait already running and starts no other: the test ends with one
    // reply, not two.
    EXPECT_EQ(delegate->applicationShouldTerminate(), TerminateReply::later);
    addBlock(4); // plans a debounced save that the process would not live to run
    // At 40 ms the inference still runs, so any poll up to here must not reply. It ends then, and
    // a poll in the following 20 ms, by 60 ms in all, has to give the reply.
    fixture.scheduler.advance(std::chrono::milliseconds(40));
    EXPECT_EQ(replies, 0);
    inference = false;
    // Only the poll fires, not the debounced save (due later).
    fixture.scheduler.advance(std::chrono::milliseconds(20));
    EXPECT_EQ(replies, 1);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(storedBlocks(), 1u);
}

TEST_F(QuitFixture, AFlushForExitSavesWithoutAnyDialog)
{
    breakSaving();
    // With the failure gone, the retry lets the store save again. The two blocks found at the end
    // are 9 from breakSaving and 5, which only flushForExit writes.
    fixture.persistence->saveFailure.reset();
    storeSaving(*store).retryPersistence();
    addBlock(5);
    delegate->flushForExit();
    EXPECT_EQ(alerts, 0);
    EXPECT_EQ(storedBlocks(), 2u);
    EXPECT_EQ(finished, 1);
}

// A quit that asks nobody (a termination signal) while saving fails: what was typed goes into a
// session backup in the first folder that takes it. Nothing unsaved, or saving that works again
// by then, writes none.
TEST_F(QuitFixture, AQuitWithoutDialogsKeepsWhatCannotBeSavedAsASessionBackup)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("Sicherungen"));
    QFile blocker(dir.filePath(QStringLiteral("eine Datei")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // A path below a regular file: no folder can be created there, whatever rights the user
    // running the test has.
    const QString unusable = blocker.fileName() + QStringLiteral("/Sicherungen");

    addBlock(1);
    delegate->flushForExit();
    // With nothing unsaved the list is empty and the folder is not even created.
    EXPECT_TRUE(delegate->keepUnsavedForExit({folder}).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(folder));

    breakSaving();
    delegate->flushForExit();
    const QStringList written = delegate->keepUnsavedForExit({unusable, folder});
    ASSERT_EQ(written.size(), 1);
    EXPECT_EQ(QFileInfo(written.front()).absolutePath(), QFileInfo(folder).absoluteFilePath());
    EXPECT_TRUE(QFileInfo(written.front()).fileName().startsWith(QStringLiteral("KavelWorklog-Session-Backup-")));
    EXPECT_TRUE(written.front().endsWith(QStringLiteral(".kavelworklog")));
    QFile file(written.front());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(BackupService::decode(file.readAll()).snapshot, storeSaving(*store).snapshot());
    // The persistence still has only block 1. Block 9 exists on disk in the session backup alone.
    EXPECT_EQ(storedBlocks(), 1u);
    EXPECT_EQ(alerts, 0);

    // The disk has room again when the signal comes: the retry saves, no file is written.
    fixture.persistence->saveFailure.reset();
    const QString later = dir.filePath(QStringLiteral("später"));
    // No flushForExit comes before this call, so the retry that brings the stored blocks from 1 to
    // 2 happens inside keepUnsavedForExit.
    EXPECT_TRUE(delegate->keepUnsavedForExit({later}).isEmpty());
    EXPECT_EQ(storedBlocks(), 2u);
    EXPECT_FALSE(QFileInfo::exists(later));
}

// A log too large for a backup file still keeps what could not be saved: as a store file of its
// own, which the data pane lists and restores like a backup.
TEST_F(QuitFixture, ALogTooLargeForABackupFileIsKeptAtExitAsAStoreFile)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("Sicherungen"));
    editDay(*store, storeSelection(*store).selectedDate(), [](std::vector<TimeBlock>& b) {
        b.push_back(block(1, 600, 660));
        // The note alone has as many characters as a backup file may have bytes, so the encoded
        // log must exceed the limit whatever surrounds the note.
        b.back().note = QString(qsizetype(BackupService::maximumFileSize), u'n');
    });
    breakSaving();
    delegate->flushForExit();
    const QStringList written = delegate->keepUnsavedForExit({folder});
    ASSERT_EQ(written.size(), 1);
    EXPECT_TRUE(QFileInfo(written.front()).fileName().startsWith(QStringLiteral("KavelWorklog-Session-Backup-")));
    EXPECT_TRUE(BackupService::isStoreCopy(written.front())) << written.front().toStdString();
    // Hidden files are listed too, so a temporary or side file left next to the store file would
    // fail the test.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(written.front()).fileName()});
    // Comparing inside EXPECT_TRUE prints no operands, so a failure does not write a note of this
    // size into the output.
    EXPECT_TRUE(BackupService::read(written.front()).snapshot.days == storeSaving(*store).snapshot().days);
    EXPECT_EQ(BackupService(folder).available(), written);
}

// Where the backup folder cannot take it, that store file goes to the next folder, and the data
// pane's import, which the next start's banner names, opens it for review like a backup file.
TEST_F(QuitFixture, AStoreFileKeptAtExitOutsideTheBackupFolderIsImportedForReview)
{
    QTemporaryDir dir;
    QFile blocker(dir.filePath(QStringLiteral("eine Datei")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString unusable = blocker.fileName() + QStringLiteral("/KavelWorklog-Sicherungen");
    const QString documents = dir.filePath(QStringLiteral("Dokumente"));
    editDay(*store, storeSelection(*store).selectedDate(), [](std::vector<TimeBlock>& b) {
        b.push_back(block(1, 600, 660));
        b.back().note = QString(qsizetype(BackupService::maximumFileSize), u'n');
    });
    breakSaving();
    delegate->flushForExit();
    // The unusable folder comes first, which forces the step to the second one.
    const QStringList written = delegate->keepUnsavedForExit({unusable, documents});
    ASSERT_EQ(written.size(), 1);
    ASSERT_EQ(QFileInfo(written.front()).absolutePath(), QFileInfo(documents).absoluteFilePath());
    ASSERT_TRUE(BackupService::isStoreCopy(written.front())) << written.front().toStdString();

    FakeFileChooser chooser;
    chooser.answer = written.front();
    MemoryDefaults settings;
    SettingsServices services;
    services.files = &chooser;
    services.defaults = &settings;
    services.now = [this] { return fixture.clock; };
    QThreadPool labels;
    services.labelReaders = &labels;
    BackupManagementView pane(*store, services);
    pane.importBackup();
    ASSERT_EQ(chooser.opens.size(), 1u);
    // The panel must offer the extension of store copies, or the user could not pick the file that
    // was written.
    EXPECT_TRUE(chooser.opens[0].types.contains(BackupService::storeCopyExtension));
    EXPECT_EQ(pane.error(), std::nullopt) << pane.error().value_or(QString()).toStdString();
    ASSERT_NE(pane.restoreView(), nullptr);
    // Block 1 with the huge note and block 9 from breakSaving.
    EXPECT_EQ(pane.restoreView()->preview().entryCount, 2);
    EXPECT_TRUE(pane.restoreView()->preview().document.snapshot.days == storeSaving(*store).snapshot().days);
    pane.restoreView()->reject();
    // Waits for readers still running on the pool while the pane and the file they may be working
    // for exist.
    labels.waitForDone();
}

// Two quits in the same second (or two stores in one quit) each keep their own backup file.
TEST_F(QuitFixture, ExitBackupsOfTheSameSecondKeepTheirOwnFiles)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("Sicherungen"));
    // The fixture's clock is not moved in this test, so both files are named for the same second.
    breakSaving();
    const QStringList first = delegate->keepUnsavedForExit({folder});
    // Taken before block 10 is added, so the two states differ and a second file written over the
    // first would be noticed.
    const WorklogSnapshot firstState = storeSaving(*store).snapshot();
    addBlock(10);
    const QStringList second = delegate->keepUnsavedForExit({folder});
    ASSERT_EQ(first.size(), 1);
    ASSERT_EQ(second.size(), 1);
    EXPECT_NE(first.front(), second.front());
    const auto stored = [](const QString& path) {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        return BackupService::decode(file.readAll()).snapshot;
    };
    EXPECT_EQ(stored(first.front()), firstState);
    EXPECT_EQ(stored(second.front()), storeSaving(*store).snapshot());
}

// A session backup the program keeps by itself holds the whole log and is its user's alone; one
// the user exports is an ordinary file.
TEST_F(QuitFixture, ABackupKeptAtExitIsTheUsersAloneAndAnExportedOneAnOrdinaryFile)
{
    // Fixes the umask so that the result does not depend on the caller's. Since 022 leaves reading
    // to everybody, a kept file closed to others must have been restricted on purpose.
    const ScopedUmask umask(022);
    QTemporaryDir dir;
    breakSaving();
    delegate->flushForExit();
    const QStringList kept = delegate->keepUnsavedForExit({dir.path()});
    ASSERT_EQ(kept.size(), 1);
    // Qt reports the rights of the owner and of the current user separately. Here they are the
    // same person, so these four flags amount to mode 0600.
    EXPECT_EQ(QFile::permissions(kept.front()), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                    QFileDevice::ReadUser | QFileDevice::WriteUser);

    backupFile = dir.filePath(QStringLiteral("session.kavelworklog"));
    choices = {UnsavedExitChoice::exportBackup};
    EXPECT_EQ(delegate->applicationShouldTerminate(), TerminateReply::now);
    // An ordinary file is created with 0666, less the umask 022, which gives 0644 and so lets
    // others read it.
    EXPECT_TRUE(QFile::permissions(*backupFile).testFlag(QFileDevice::ReadOther));
}

} // namespace KAVEL_TEST_SCOPE
