/*
 * Drives the process-wide window registry with real stores, plain widgets and callbacks that
 * record how they are called. The fixture decides which window counts as the key window and
 * collects the windows brought forward, so nothing depends on the desktop's focus. On top of that
 * the tests check which window or opener is used, where undo goes, and what is closed, asked and
 * saved when the program is about to end. The registry is one shared object, so it is reset around
 * every test, and callbacks have to be set after that reset.
 */
#include "shell/WindowRegistry.h"
#include "calendar/meetings/MeetingAgendaService.h"
#include "calendar/model/CalendarService.h"
#include "companion/controller/CompanionController.h"
#include "shell/ShellTestSupport.h"
#include "store/StoreTestSupport.h"
#include "store/WorklogStoreCompanion.h"
#include "store/WorklogStoreDataOperations.h"
#include "store/WorklogStoreDayQueries.h"
#include "store/WorklogStorePendingChanges.h"
#include "store/WorklogStoreSaving.h"
#include "store/WorklogStoreSelection.h"
#include "support/TestSupport.h"

#include <QTest>

#include <QApplication>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

namespace KAVEL_TEST_SCOPE {
using namespace kavel;
using namespace kavel::test;

// A companion as the registry reaches it through the store; it only reports being suspended.
struct SuspendProbe final : CompanionLink {
    // Must be set before anything calls suspend(), since calling an empty std::function throws.
    std::function<void()> suspended;
    const CompanionSession* active() const override { return nullptr; }
    Date now() const override { return Date(); }
    void show() override {}
    void stopActive() override {}
    void suspend() override { suspended(); }
};

// The member order matters: reset comes first, so the registry is cleared before the stores are
// made and once more after the fixture has let go of them. The stores follow the StoreFixtures
// they were made from and are therefore released before them.
struct RegistryFixture : ::testing::Test {
    ShellReset reset;
    StoreFixture main;
    StoreFixture demo;
    std::shared_ptr<WorklogStore> store = std::shared_ptr<WorklogStore>(main.make());
    std::shared_ptr<WorklogStore> demoStore = std::shared_ptr<WorklogStore>(demo.make(WorklogInitialContent::sample, true));
    WindowRegistry& registry = WindowRegistry::shared();
    // Read at every keyWindow call, so a test changes the key window by assigning this; null means
    // that no window has the focus.
    QWidget* key = nullptr;
    std::vector<QWidget*> raised;

    RegistryFixture()
    {
        registry.keyWindow = [this] { return key; };
        registry.bringForward = [this](QWidget* w) { raised.push_back(w); };
    }

    Date day() const { return storeSelection(*store).selectedDate(); }
    // One undoable change of the selected day.
    void addBlock(int n) { editDay(*store, day(), [n](std::vector<TimeBlock>& b) { b.push_back(block(n, 600, 660)); }); }
};

TEST_F(RegistryFixture, OpenMainRaisesTheFirstMainWindowAndSkipsDemoWindowsAndPanels)
{
    int opened = 0;
    registry.reopenMain = [&] { ++opened; };
    QWidget demoWindow;
    // The panel shows the main store, so only its window type tells it from a main window. The
    // demo window is the opposite case: an ordinary window with the wrong store.
    QWidget panel(nullptr, Qt::Tool);
    registry.registerWindow(&demoWindow, demoStore, QUuid::createUuid());
    registry.registerWindow(&panel, store, QUuid::createUuid());
    registry.openMain();
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(raised.empty());

    QWidget mainWindow;
    registry.registerWindow(&mainWindow, store, QUuid::createUuid());
    // The main window was registered last, yet it is the one raised, and the opener count stays at
    // 1.
    registry.openMain();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(raised, std::vector<QWidget*>{&mainWindow});

    // Without an opener nothing happens.
    registry.resetForTesting();
    // The reset dropped this callback too. It is put back so that an unexpected raise would still
    // be recorded; the size of 1 below is the raise from before.
    registry.bringForward = [this](QWidget* w) { raised.push_back(w); };
    registry.openMain();
    EXPECT_EQ(raised.size(), 1u);
}

TEST_F(RegistryFixture, TheFirstOpenerIsCalledOnceOnALaterTurnAndLaterOnesOnlyReplaceIt)
{
    int first = 0;
    int second = 0;
    registry.connectMainOpener([&] { ++first; });
    EXPECT_EQ(first, 0);
    // Replaces the opener before the event loop has turned. The sum below would be 2 if each
    // connection scheduled its own call, and 0 if replacing the opener cancelled the pending one.
    registry.connectMainOpener([&] { ++second; });
    QCoreApplication::processEvents();
    // The scheduled call goes to the opener installed by then.
    EXPECT_EQ(first + second, 1);
    // The one scheduled call has already run, so this connection must not schedule another.
    registry.connectMainOpener([&] { ++first; });
    QCoreApplication::processEvents();
    EXPECT_EQ(first + second, 1);
}

TEST_F(RegistryFixture, PersistentStoresLeaveOutDemoStoresAndListTheMainStoreOnce)
{
    QWidget a, b;
    registry.registerWindow(&a, store, QUuid::createUuid());
    registry.registerWindow(&b, demoStore, QUuid::createUuid());
    // The main store is now known twice, through window a and as the background store, and must
    // still appear once in the list.
    registry.setBackgroundStore(store);
    EXPECT_EQ(registry.persistentStores(), std::vector<std::shared_ptr<WorklogStore>>{store});
    // Unlike persistentStores(), the focused store may be a demo store: it is whatever the key
    // window was registered with.
    key = &b;
    EXPECT_EQ(registry.focusedStore(), demoStore);
    key = nullptr;
    EXPECT_EQ(registry.focusedStore(), nullptr);
}

TEST_F(RegistryFixture, UndoOnTheTimelineUndoesTheStoreEvenWithAFocusedTextFieldButTypingWhileAnEditorIsOpen)
{
    QWidget window;
    auto* field = new QLineEdit(&window);
    window.show();
    registry.registerWindow(&window, store, QUuid::createUuid());
    key = &window;
    field->setFocus();
    // focusWidget() is the window's own focus child, which is set even if the desktop never
    // activates the window.
    ASSERT_EQ(window.focusWidget(), field);
    // Gives the field an undo history of its own, so that it competes with the store for the undo
    // below.
    QTest::keyClicks(field, QStringLiteral("abc"));

    addBlock(1);
    ASSERT_EQ(storeDayQueries(*store).blocks(day()).size(), 1u);
    registry.undo(false);
    EXPECT_TRUE(storeDayQueries(*store).blocks(day()).empty());
    EXPECT_EQ(field->text(), QStringLiteral("abc"));
    // The argument true means redo: the block count goes from 0 back to 1.
    registry.undo(true);
    EXPECT_EQ(storeDayQueries(*store).blocks(day()).size(), 1u);

    // With the entry editor open the typing is undone and the store left alone.
    ASSERT_TRUE(storePendingChanges(*store).beginEntry(QStringLiteral("Entry"), 700, 760));
    // The same call as before now lands in the field, because a pending change exists. One undo
    // takes back all of the typed "abc".
    registry.undo(false);
    EXPECT_EQ(field->text(), QString());
    EXPECT_TRUE(storePendingChanges(*store).pendingChange().has_value());

    // A data operation blocks undo altogether.
    storePendingChanges(*store).cancelPendingChange();
    // The pending change was cancelled first, so only this flag can hold the undo back. The block
    // brought back by the redo has to survive.
    storeDataOperations(*store).setDataOperationActive(true);
    registry.undo(false);
    EXPECT_EQ(storeDayQueries(*store).blocks(day()).size(), 1u);
}

TEST_F(RegistryFixture, FlushAllWithoutWindowsStillCommitsCancelsAndSavesTheBackgroundStore)
{
    std::vector<QString> calls;
    SuspendProbe companion;
    companion.suspended = [&] { calls.push_back(QStringLiteral("companion")); };
    storeCompanion(*store).setCompanionController(&companion);
    registry.commitSettingsEditor = [&] { calls.push_back(QStringLiteral("settings")); };
    registry.cancelQuickCapture = [&] { calls.push_back(QStringLiteral("capture")); };
    // The saving happens in this callback; the registry only decides when to call it, which is
    // after the other three.
    registry.flushBackgroundStore = [&] {
        calls.push_back(QStringLiteral("flush"));
        storeSaving(*store).flushPersistence();
    };
    registry.setBackgroundStore(store);
    addBlock(2);
    // Taken after the edit, so that a larger count afterwards can only come from flushAll().
    const std::size_t saves = main.persistence->saved.size();
    registry.flushAll();
    // The companion's live session is closed before anything is saved.
    EXPECT_EQ(calls, (std::vector<QString>{QStringLiteral("companion"), QStringLiteral("settings"),
                                           QStringLiteral("capture"), QStringLiteral("flush")}));
    EXPECT_GT(main.persistence->saved.size(), saves);
    ASSERT_TRUE(main.persistence->stored.has_value());
    EXPECT_EQ(main.persistence->stored->days.at(day()).size(), 1u);
}

TEST_F(RegistryFixture, FlushAllClosesTheLiveSessionOnlyOfAnEnabledCompanionThatStillWorksOnTheBackgroundStore)
{
    // A fixed clock and an empty event list keep the calendar from influencing the companion.
    MeetingAgendaEnvironment environment;
    environment.clock = [] { return at(today, 10); };
    environment.currentCalendar = [] { return Calendar(berlin); };
    environment.readEvents = [](Date) { return std::optional(std::vector<CalendarEventSnapshot>{}); };
    MeetingAgendaService agenda(std::make_shared<CalendarService>(nullptr, nullptr, false), nullptr, environment);
    registry.setBackgroundStore(store);
    registry.flushBackgroundStore = [&] { storeSaving(*store).flushPersistence(); };

    // `enabled` goes to the controller's constructor, `gone` destroys the controller before the
    // flush, and `closed` is the expected outcome for its session.
    struct Case {
        const char* name;
        bool enabled;
        bool gone;
        bool closed;
    };
    const Case cases[] = {
        {"enabled", true, false, true},
        {"switched off", false, false, false},
        {"destroyed before quitting", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one store. Without emptying the journal, the session of an earlier case
        // would break the size check of 1 below.
        storeCompanion(*store).setCompanionJournal({});
        // The controller reads this variable by reference, so assigning it later moves the
        // controller's time. It is declared first because it has to outlive the controller.
        Date clock = at(today, 10);
        auto companion = std::make_unique<CompanionController>(*store, agenda, nullptr, [&] { return clock; },
                                                               [] { return 100.0; }, false, c.enabled);
        companion->newDraft(QStringLiteral("Konzept"), QString());
        companion->startOrPause();
        ASSERT_NE(companion->active(), nullptr);
        // Copied now, because the session can no longer be reached through the controller once
        // that is destroyed.
        const QUuid id = companion->active()->id;
        // A switched-off controller can run a session but does not register with the store, so the
        // flush has no way to reach it.
        EXPECT_EQ(storeCompanion(*store).companionController(), c.enabled ? companion.get() : nullptr);
        if (c.gone)
            companion.reset();
        // A destroyed controller must have removed itself, or the flush would call through a
        // dangling pointer.
        EXPECT_EQ(storeCompanion(*store).companionController() != nullptr, c.enabled && !c.gone);

        // The session started at 10:00, so in the enabled case its last interval has to end at
        // 10:25, the time of the flush.
        clock = at(today, 10, 25);
        registry.flushAll();
        ASSERT_EQ(storeCompanion(*store).companionJournal().sessions.size(), 1u);
        const CompanionSession& session = storeCompanion(*store).companionJournal().sessions.front();
        EXPECT_EQ(session.id, id);
        EXPECT_EQ(session.isActive(), !c.closed);
        // A session closed by the flush is marked for recovery; one that was left running is not.
        EXPECT_EQ(session.recoveryRequired, c.closed);
        // What was saved at quit is the session as it now stands.
        ASSERT_TRUE(main.persistence->stored && main.persistence->stored->companionJournal);
        EXPECT_EQ(main.persistence->stored->companionJournal->sessions,
                  storeCompanion(*store).companionJournal().sessions);
        if (c.closed) {
            EXPECT_EQ(session.intervals.back().end, std::optional(clock));
        }
    }
}

TEST_F(RegistryFixture, ResolvingEditorsStopsAtTheFirstKeptDraftAndAsksAboutABackgroundStoreNoWindowShows)
{
    int asked = 0;
    StoreFixture other;
    WorklogStoreEnvironment asking = other.environment();
    // Always keeps the draft, and counts, so the test can tell a refusal after a question from one
    // without.
    asking.askKeepChanges = [&](const QString&, const QString&) {
        ++asked;
        return KeepChangesAnswer::keepEditing;
    };
    auto editing = std::make_shared<WorklogStore>(at(today, 10), Calendar(berlin), other.calendarService,
                                                  other.persistence, WorklogInitialContent::empty, false, true,
                                                  other.backup, &other.defaults, asking);
    ASSERT_TRUE(storePendingChanges(*editing).beginEntry(QStringLiteral("Typed"), 600, 660));
    // The registry does not know this store yet, so its draft holds nothing up. The count of 1
    // below also shows that no question was asked here.
    EXPECT_TRUE(registry.resolveWeekEditors());

    // The main store with its typed entry, but no window on it (only a panel would be open).
    registry.setBackgroundStore(editing);
    // False tells the caller not to go on; the draft has to be untouched afterwards.
    EXPECT_FALSE(registry.resolveWeekEditors());
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(storePendingChanges(*editing).pendingChange().has_value());
}

} // namespace KAVEL_TEST_SCOPE
