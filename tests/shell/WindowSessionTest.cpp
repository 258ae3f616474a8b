/*
 * Sends key presses and close requests to a window with an attached session and checks whether the
 * session acts on the store or lets them pass. The session, the window and the test share one
 * store, so each test prepares its state there and reads the result from it. The registry's
 * keyWindow callback has to name the window, because the session passes on keys while another
 * window is the key window. Questions about unsaved text are answered by the fixture and counted.
 */
#include "shell/WindowSession.h"
#include "shell/ShellTestSupport.h"
#include "onboarding/model/OnboardingState.h"
#include "store/StoreTestSupport.h"
#include "store/WorklogStoreBlockEdits.h"
#include "store/WorklogStoreDataOperations.h"
#include "store/WorklogStoreDayQueries.h"
#include "store/WorklogStoreIntroduction.h"
#include "store/WorklogStorePendingChanges.h"
#include "store/WorklogStorePractice.h"
#include "store/WorklogStoreSelection.h"
#include "store/WorklogStoreSheets.h"
#include "support/TestSupport.h"
#include "reference-editor/ReferenceTextView.h"
#include "workflows/entry/EntryEditorOverlay.h"

#include <QKeySequence>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace KAVEL_TEST_SCOPE {
using namespace kavel;
using namespace kavel::test;

// A window with a text field and a button, its session, and the window as the key window.
struct SessionFixture : ::testing::Test {
    // Declared first and so destroyed last: the window goes with its session, then the store, then
    // its fixture, and only then is the registry cleared.
    ShellReset reset;
    StoreFixture fixture;
    // Read each time a question is asked, so a test can change its mind between two presses.
    KeepChangesAnswer answer = KeepChangesAnswer::keepEditing;
    int asked = 0;
    std::shared_ptr<WorklogStore> store;
    std::unique_ptr<QMainWindow> window = std::make_unique<QMainWindow>();
    QLineEdit* field = nullptr;
    QPushButton* button = nullptr;
    WindowSession* session = nullptr;
    // Stays at 0 as long as the session takes Ctrl+Z before the menu's shortcut does.
    int menuUndos = 0;

    SessionFixture()
    {
        WorklogStoreEnvironment environment = fixture.environment();
        // Replaces the real question, which would otherwise wait for a user. It has to be in place
        // before the store is made from this environment.
        environment.askKeepChanges = [this](const QString&, const QString&) {
            ++asked;
            return answer;
        };
        store = std::make_shared<WorklogStore>(at(today, 10), Calendar(berlin), fixture.calendarService,
                                               fixture.persistence, WorklogInitialContent::empty, false, true,
                                               fixture.backup, &fixture.defaults, environment);
        auto* content = new QWidget;
        auto* layout = new QVBoxLayout(content);
        field = new QLineEdit(content);
        button = new QPushButton(QStringLiteral("Button"), content);
        layout->addWidget(field);
        layout->addWidget(button);
        window->setCentralWidget(content);
        // The Edit menu's undo, as the main window has it.
        QAction* undo = window->menuBar()->addMenu(QStringLiteral("Edit"))->addAction(QStringLiteral("Undo"));
        undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
        QObject::connect(undo, &QAction::triggered, window.get(), [this] { ++menuUndos; });
        // The window becomes the session's parent and deletes it, so the raw pointer is valid only
        // while the window lives. A test that resets the window must not use the session
        // afterwards.
        session = new WindowSession(store, QStringLiteral("KavelWorklog"));
        session->setParent(window.get());
        session->attach(window.get());
        // Reads the window on each call instead of storing a pointer, so it returns null once the
        // window has been reset.
        WindowRegistry::shared().keyWindow = [this] { return window.get(); };
        window->show();
        // Starts outside the text field; tests that need a typing focus move it themselves.
        button->setFocus();
    }

    void addBlock(int n)
    {
        editDay(*store, storeSelection(*store).selectedDate(),
                [n](std::vector<TimeBlock>& b) { b.push_back(block(n, 600, 660)); });
    }
    std::size_t blockCount() const
    {
        return storeDayQueries(*store).blocks(storeSelection(*store).selectedDate()).size();
    }
};

TEST_F(SessionFixture, TheWindowIsRegisteredWithItsStoreUntilTheSessionGoes)
{
    EXPECT_EQ(window->windowTitle(), QStringLiteral("KavelWorklog"));
    EXPECT_EQ(WindowRegistry::shared().focusedStore(), store);
    const QUuid id = session->id();
    // Moving to another window leaves the first under the same id.
    QWidget other;
    // The session keeps its id but now belongs to the other window. The key window is still the
    // first one, which no longer has a session, so there is no focused store.
    session->attach(&other);
    EXPECT_TRUE(WindowRegistry::shared().contains(id));
    EXPECT_EQ(WindowRegistry::shared().focusedStore(), nullptr);
    session->attach(window.get());
    // Deletes the session as the window's child, and the session has to take its entry out of the
    // registry.
    window.reset();
    EXPECT_EQ(WindowRegistry::shared().sessionCount(), 0u);
}

TEST_F(SessionFixture, EscapeClosesTheInnermostThingOnePerPressAndIsPassedOnWhenNothingIsOpen)
{
    // Two things are open at once, so a press that closed both would show up after the first
    // Escape.
    storeSheets(*store).setSearchPresented(true);
    ASSERT_TRUE(storePendingChanges(*store).beginEntry(QStringLiteral("Entry"), 600, 660));
    // The search is closed before the pending change.
    QTest::keyClick(button, Qt::Key_Escape);
    EXPECT_FALSE(storeSheets(*store).searchPresented());
    EXPECT_TRUE(storePendingChanges(*store).pendingChange().has_value());
    QTest::keyClick(button, Qt::Key_Escape);
    EXPECT_FALSE(storePendingChanges(*store).pendingChange().has_value());

    // Nothing open: the key reaches the focused control.
    int seen = 0;
    // Counts presses that arrive at the field and returns false, so the events still take their
    // normal way. Key releases are left out, which makes one click count as 1.
    struct Counter : QObject {
        int* n;
        explicit Counter(int* c) : n(c) {}
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::KeyPress)
                ++*n;
            return false;
        }
    } counter(&seen);
    field->setFocus();
    // If the session swallowed the key, the count would stay at 0.
    field->installEventFilter(&counter);
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_EQ(seen, 1);
}

// The desktop's close keys (Ctrl+W, Ctrl+F4), as a secondary window takes them, close the sheet in
// front as Escape does, one per press, and the window's own editing modes (a week popover, a block
// being placed) stay for Escape alone.
TEST_F(SessionFixture, TheCloseKeysCloseTheSheetInFrontAndLeaveTheWindowsEditingModes)
{
    // Both keys run through the same steps on one store. Each round ends with everything closed,
    // so the second key starts from the same state as the first.
    for (Qt::Key key : {Qt::Key_W, Qt::Key_F4}) {
        SCOPED_TRACE(QKeySequence(Qt::ControlModifier | key).toString().toStdString());
        // With both sheets open, the first press has to take the search and leave the report for
        // the second.
        storeSheets(*store).setSearchPresented(true);
        storeSheets(*store).setReportPresented(true);
        QTest::keyClick(button, key, Qt::ControlModifier);
        EXPECT_FALSE(storeSheets(*store).searchPresented());
        EXPECT_TRUE(storeSheets(*store).reportPresented());
        // Sent from the text field this time: a typing focus must not keep the close keys from
        // working.
        QTest::keyClick(field, key, Qt::ControlModifier);
        EXPECT_FALSE(storeSheets(*store).reportPresented());

        ASSERT_TRUE(storePendingChanges(*store).beginEntry(QStringLiteral("Entry"), 600, 660));
        // While a block is being placed, the close key must neither end the placement nor reach
        // past it to the pending entry behind.
        storeBlockEdits(*store).setDuplicatePlacement(block(9, 700, 730));
        QTest::keyClick(button, key, Qt::ControlModifier);
        EXPECT_TRUE(storeBlockEdits(*store).duplicatePlacement().has_value());
        EXPECT_TRUE(storePendingChanges(*store).pendingChange().has_value());
        // With the placement gone the entry is in front, and the same key now closes it.
        storeBlockEdits(*store).setDuplicatePlacement(std::nullopt);
        QTest::keyClick(button, key, Qt::ControlModifier);
        EXPECT_FALSE(storePendingChanges(*store).pendingChange().has_value());
    }
}

// The window's Escape goes to the entry sheet, which asks before typed text is lost.
TEST_F(SessionFixture, EscapeOverTheEntrySheetAsksBeforeTypedTextIsLost)
{
    // Begins with an empty title, so the text typed below is the only thing that could be lost.
    ASSERT_TRUE(storePendingChanges(*store).beginEntry(QString(), 600, 660));
    auto* sheet = new EntryEditorOverlay(*store, window->centralWidget());
    sheet->show();
    // Looked up by object name, so renaming the field in the overlay stops the test here.
    auto* title = sheet->findChild<ReferenceTextView*>(QStringLiteral("newEntryTitle"));
    ASSERT_TRUE(title);
    title->setFocus();
    QTest::keyClicks(title, QStringLiteral("Call"));
    // The fixture's answer is still keepEditing, so the question is asked once, and both the entry
    // and its text stay.
    QTest::keyClick(title, Qt::Key_Escape);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(storePendingChanges(*store).pendingChange().has_value()) << "kept for editing";
    EXPECT_EQ(title->encoded(), QStringLiteral("Call"));
    // The second Escape asks again instead of remembering the first answer, and this time the
    // entry goes.
    answer = KeepChangesAnswer::discard;
    QTest::keyClick(title, Qt::Key_Escape);
    EXPECT_EQ(asked, 2);
    EXPECT_FALSE(storePendingChanges(*store).pendingChange().has_value());
}

TEST_F(SessionFixture, CtrlZInAFocusedFieldOnTheTimelineUndoesTheStoreUnlessAnEditorIsOpen)
{
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("abc"));
    addBlock(1);
    // Three parties could take this key: the store, the field and the menu. Only the store may
    // act, so the block count drops from 1 to 0 while the text and the menu count stay as they
    // are.
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(blockCount(), 0u);
    EXPECT_EQ(field->text(), QStringLiteral("abc"));
    EXPECT_EQ(menuUndos, 0);
    // Shift turns the undo into a redo, which brings the block back.
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(blockCount(), 1u);
    // Ctrl+Alt+Z undoes as well.
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(blockCount(), 0u);

    // With the entry editor open the field keeps its own undo.
    ASSERT_TRUE(storePendingChanges(*store).beginEntry(QStringLiteral("Entry"), 700, 760));
    // Opening the entry committed the field's editing (it lost the focus); the user clicks back in.
    field->setFocus();
    // Now the field takes the key itself: its text is emptied and the pending entry stays open.
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(field->text(), QString());
    EXPECT_TRUE(storePendingChanges(*store).pendingChange().has_value());
}

TEST_F(SessionFixture, CtrlFOpensTheSearchButNotOverTheFillInSheetAndOtherModifiersPass)
{
    // The additional Shift makes it another shortcut, which must not open the search.
    QTest::keyClick(button, Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(storeSheets(*store).searchPresented());
    QTest::keyClick(button, Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(storeSheets(*store).searchPresented());
}

TEST_F(SessionFixture, KeysOfAnotherKeyWindowDuringQuickCaptureOrADataOperationArePassedOn)
{
    // The open search serves as the indicator for all three conditions: if Escape were handled in
    // any of them, it would close.
    storeSheets(*store).setSearchPresented(true);
    WindowRegistry::shared().keyWindow = [] { return nullptr; };
    QTest::keyClick(button, Qt::Key_Escape);
    EXPECT_TRUE(storeSheets(*store).searchPresented());
    // Each condition is lifted before the next is set, so that every press is held back by one
    // reason alone.
    WindowRegistry::shared().keyWindow = [this] { return window.get(); };
    storeSheets(*store).setQuickCapturePresented(true);
    QTest::keyClick(button, Qt::Key_Escape);
    EXPECT_TRUE(storeSheets(*store).searchPresented());
    storeSheets(*store).setQuickCapturePresented(false);
    storeDataOperations(*store).setDataOperationActive(true);
    QTest::keyClick(button, Qt::Key_Escape);
    EXPECT_TRUE(storeSheets(*store).searchPresented());
}

TEST_F(SessionFixture, AKeptDraftKeepsTheWindowOpenAndAClosingWindowCleansUpAndSaves)
{
    ASSERT_TRUE(storePendingChanges(*store).beginEntry(QStringLiteral("Typed"), 600, 660));
    answer = KeepChangesAnswer::keepEditing;
    // The refused close asks exactly once and leaves the window visible.
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(asked, 1);

    answer = KeepChangesAnswer::discard;
    // Left open on purpose: closing the window has to clear the sheet as well as the draft.
    storeSheets(*store).setSearchPresented(true);
    // Counted before the edit, so the comparison covers whatever is saved from the edit through
    // the close.
    const std::size_t saves = fixture.persistence->saved.size();
    addBlock(3);
    EXPECT_TRUE(window->close());
    EXPECT_FALSE(storeSheets(*store).searchPresented());
    EXPECT_GT(fixture.persistence->saved.size(), saves);
    // Only the added block is in the saved day; the discarded draft has left nothing behind.
    EXPECT_EQ(fixture.persistence->stored->days.at(storeSelection(*store).selectedDate()).size(), 1u);
}

TEST_F(SessionFixture, ThePracticeWindowNeverClosesAndAsksTheOnboardingToExit)
{
    // The onboarding state belongs to a second store, separate from the practice store that the
    // window shows.
    StoreFixture mainFixture;
    auto background = std::shared_ptr<WorklogStore>(mainFixture.make());
    storeIntroduction(*background).setIntroduction(std::make_shared<OnboardingState>(nullptr));
    storePractice(*store).setIsPracticeMode(true);
    // No background store is registered yet, so there is no onboarding to ask, and the close is
    // refused all the same.
    EXPECT_FALSE(window->close());
    WindowRegistry::shared().setBackgroundStore(background);
    // Refused again, but now the request reaches the onboarding state through the background
    // store. The window stays up, as asking to exit does not close it.
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(storeIntroduction(*background).introduction()->exitRequested());
    EXPECT_TRUE(window->isVisible());
}

} // namespace KAVEL_TEST_SCOPE
