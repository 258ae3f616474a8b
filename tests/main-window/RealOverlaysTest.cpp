// The window's overlays with their real views: precedence, identity, what the user typed, focus
// and Escape.
#include "WindowFixture.h"

#include "main-window/OverlayStack.h"
#include "main-window/SectionContent.h"
#include "reference-editor/ReferenceTextView.h"
#include "store/WorklogStorePendingChanges.h"
#include "store/WorklogStoreSheets.h"
#include "workflows/entry/EntryEditorOverlay.h"
#include "workflows/reports/ReportView.h"
#include "workflows/search/WorklogSearchView.h"

#include <QTextCursor>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using test::block;
using test::today;

// Checks the application's own overlay views in the window, driven by store changes and key
// presses, each settled before the outcome is read. The store decides which view exists: for a row
// that is not shown viewOf() gives null, which the tests read as closed. Views are told apart by
// their address, so an equal pointer means the editor was kept along with its text. Tests that
// press Escape first set the focus themselves, since the focus decides which overlay gets the key.
class RealOverlaysTest : public test::WindowFixture {
protected:
    QWidget* overlay(const char* name) const
    {
        return view->sectionContent()->overlays()->viewOf(QString::fromLatin1(name));
    }
    // Searches again on each call, so it does not hand out the field of an editor that has been
    // replaced. Null means that no editor is shown or that it has no such field.
    ReferenceTextView* titleField() const
    {
        QWidget* editor = overlay("entryEditorOverlay");
        return editor ? editor->findChild<ReferenceTextView*>(QStringLiteral("newEntryTitle")) : nullptr;
    }
    // Returns void because ASSERT_NE needs that. A failed assertion leaves only this helper, not
    // the calling test.
    void typeTitle(const QString& text)
    {
        ReferenceTextView* field = titleField();
        ASSERT_NE(field, nullptr);
        field->setFocus();
        // textCursor() returns a copy, so the moved cursor has to be set back. Moving it to the
        // end also drops a selection, so the keys append: "Draft" and " typed" give "Draft typed".
        QTextCursor end = field->textCursor();
        end.movePosition(QTextCursor::End);
        field->setTextCursor(end);
        QTest::keyClicks(field, text);
        settle();
    }
};

TEST_F(RealOverlaysTest, TheEditorStandsAboveTheReportAndTheReportComesBack)
{
    open();
    putBlocks(today, {block(1, 540, 600)});
    storeSheets(*store).setReportPresented(true);
    settle();
    EXPECT_NE(dynamic_cast<ReportView*>(overlay("reportOverlay")), nullptr);
    storePendingChanges(*store).beginEntry(QStringLiteral("Draft"), 600, 660);
    settle();
    EXPECT_NE(qobject_cast<EntryEditorOverlay*>(overlay("entryEditorOverlay")), nullptr);
    // The covered report has no view at all, it is not merely hidden. Its state in the store stays
    // set, which brings it back below without presenting it again.
    EXPECT_EQ(overlay("reportOverlay"), nullptr);
    storePendingChanges(*store).cancelPendingChange();
    settle();
    EXPECT_EQ(overlay("entryEditorOverlay"), nullptr);
    EXPECT_NE(dynamic_cast<ReportView*>(overlay("reportOverlay")), nullptr);
}

TEST_F(RealOverlaysTest, TheSameCandidateKeepsWhatWasTypedAndAnotherStartsAfresh)
{
    open();
    putBlocks(today, {block(1, 540, 600)});
    storePendingChanges(*store).beginEntry(QStringLiteral("Draft"), 600, 660);
    settle();
    QWidget* editor = overlay("entryEditorOverlay");
    typeTitle(QStringLiteral(" typed"));
    // A change of the store that leaves the candidate in place keeps the editor and its text.
    storeSheets(*store).setReportPresented(true);
    settle();
    // The report ranks below the editor, so presenting it changes the store without changing what
    // the chain shows.
    EXPECT_EQ(overlay("entryEditorOverlay"), editor);
    ASSERT_NE(titleField(), nullptr);
    EXPECT_EQ(titleField()->toPlainText(), QStringLiteral("Draft typed"));

    storePendingChanges(*store).cancelPendingChange();
    storePendingChanges(*store).beginEntry(QStringLiteral("Other"), 700, 760);
    settle();
    ASSERT_NE(titleField(), nullptr);
    EXPECT_EQ(titleField()->toPlainText(), QStringLiteral("Other"));
}

TEST_F(RealOverlaysTest, TheSearchAboveTheEditorTakesEscapeFirstAndLeavesTheTypedText)
{
    open();
    putBlocks(today, {block(1, 540, 600)});
    storePendingChanges(*store).beginEntry(QStringLiteral("Draft"), 600, 660);
    settle();
    typeTitle(QStringLiteral(" typed"));
    QWidget* title = titleField();

    storeSheets(*store).setSearchPresented(true);
    settle();
    auto* search = dynamic_cast<WorklogSearchView*>(overlay("searchOverlay"));
    ASSERT_NE(search, nullptr);
    QWidget* field = search->findChild<QWidget*>(QStringLiteral("searchField"));
    ASSERT_NE(field, nullptr);
    field->setFocus();
    // Sent to whichever widget holds the focus, as a real key press would be, and not straight to
    // the field.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    settle();
    EXPECT_FALSE(storeSheets(*store).searchPresented());
    EXPECT_EQ(overlay("searchOverlay"), nullptr);
    ASSERT_TRUE(storePendingChanges(*store).pendingChange().has_value());
    // title is only compared here, not followed, so the check works even if the editor had been
    // rebuilt.
    ASSERT_EQ(titleField(), title);
    EXPECT_EQ(titleField()->toPlainText(), QStringLiteral("Draft typed"));

    // The next Escape is the editor's: the change is cancelled.
    titleField()->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    settle();
    EXPECT_FALSE(storePendingChanges(*store).pendingChange().has_value());
    EXPECT_EQ(overlay("entryEditorOverlay"), nullptr);
}

TEST_F(RealOverlaysTest, ClosingTheRealSearchGivesTheFocusBack)
{
    open();
    QWidget* searchButton = find(QStringLiteral("searchButton"));
    ASSERT_NE(searchButton, nullptr);
    view->activateWindow();
    searchButton->setFocus();
    storeSheets(*store).setSearchPresented(true);
    settle();
    ASSERT_NE(overlay("searchOverlay"), nullptr);
    // Puts the focus into the search by hand, so the test does not depend on the search taking it
    // when it opens.
    overlay("searchOverlay")->findChild<QWidget*>(QStringLiteral("searchField"))->setFocus();
    EXPECT_NE(QApplication::focusWidget(), searchButton);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    settle();
    EXPECT_FALSE(storeSheets(*store).searchPresented());
    EXPECT_EQ(QApplication::focusWidget(), searchButton);
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
