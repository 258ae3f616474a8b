// The entry detail overlay over the store's expanded draft: its title and actions by kind,
// saving, adopting, discarding during a week review, and the two ways out.
#include "EntryFixture.h"

#include "reference-editor/EditorFixture.h"
#include "reference-editor/ReferenceTextView.h"
#include "store/WorklogStoreCalendarIntegration.h"
#include "store/WorklogStoreDayQueries.h"
#include "store/WorklogStoreEditors.h"
#include "store/WorklogStorePendingChanges.h"
#include "store/WorklogStoreSearch.h"
#include "store/WorklogStoreSheets.h"
#include "store/WorklogStoreWeekReview.h"
#include "timeline/model/WeekEntryDraft.h"
#include "ui/controls/KavelIconButton.h"
#include "ui/controls/WorklogOverlay.h"
#include "workflows/entry/EntryDetailView.h"
#include "workflows/support/OverlayTestSupport.h"

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using test::block;
using test::calendarCopy;
using test::q;

// Works the entry detail overlay like a user, by typing, clicking and pressing keys, and compares
// the store before and after. The store holds one expanded draft: open() starts it for a block and
// shows a view over it, the edits go into that draft, and the stored block changes only when the
// overlay is finished by an action that saves. The sheet is open as long as
// EntryDetailView::shows() is true. Tests therefore check three places: the controls, the draft or
// pending change, and the block that stored() finds on today.
class EntryDetailViewTest : public test::EntryFixture {
protected:
    // The old view goes before the store gets its new draft, so a single view with these object
    // names exists at a time. The exchange clears the pointer along with the deletion. EXPECT is
    // used because a fatal gtest assertion needs a function that returns void.
    EntryDetailView& open(const QUuid& id)
    {
        // The window makes a new overlay for every block.
        delete std::exchange(overlay, nullptr);
        storeEditors(*store).openExpandedBlock(id);
        EXPECT_TRUE(EntryDetailView::shows(*store));
        overlay = new EntryDetailView(*store, &window);
        overlay->show();
        QCoreApplication::processEvents();
        return *overlay;
    }
    // Compared only as a difference, so steps left by a test's setup do not matter.
    std::size_t undoSteps() const { return WorklogStoreProbe::undoStack(*store).size(); }
    std::optional<TimeBlock> stored(const QUuid& id) const
    {
        for (const TimeBlock& b : storeDayQueries(*store).blocks(today())) {
            if (b.id == id)
                return b;
        }
        return std::nullopt;
    }
    // Appends to the title: without moving the cursor to the end, the text would go in wherever
    // the cursor happens to stand.
    void typeTitle(const QString& text)
    {
        auto& view = get<ReferenceTextView>(q("entryDetailTitle"));
        view.setFocus();
        QTextCursor end = view.textCursor();
        end.movePosition(QTextCursor::End);
        view.setTextCursor(end);
        QTest::keyClicks(&view, text);
    }

    EntryDetailView* overlay = nullptr;
};

TEST_F(EntryDetailViewTest, TitleAndActionsFollowTheKind)
{
    // One kind of block, with or without a running week review, and what the overlay must offer
    // for it. The adopt flag stands for two buttons, as the pause action is expected exactly where
    // adopting is.
    struct Case {
        TimeBlock block;
        bool review;
        const char16_t* title;
        bool adopt;
        bool discard;
    };
    // Discarding needs both a calendar copy and a week review. The second case has only the review
    // and the third only the copy, so neither shows it; the fourth has both. Adopting depends on
    // the kind alone.
    const std::vector<Case> cases{
        {block(1, 480, 540), false, u"Dein Eintrag", false, false},
        {block(2, 600, 660, BlockKind::pause), true, u"Dein Eintrag", false, false},
        {calendarCopy(3, 700, 760), false, u"Kalendertermin · lokale Kopie", true, false},
        {calendarCopy(4, 800, 860), true, u"Kalendertermin · lokale Kopie", true, true},
        {block(5, 900, 960, BlockKind::planned), false, u"Geplante Tätigkeit", true, false},
    };
    std::vector<TimeBlock> blocks;
    for (const Case& c : cases)
        blocks.push_back(c.block);
    setToday(blocks);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.block.title.toStdString());
        // Set for every case, also to nothing, so that no case inherits the review of the one
        // before; the view is built after it.
        storeWeekReview(*store).setWeekReviewSession(
            c.review ? std::optional(WeekReviewSession{WorklogWeek(today(), store->calendar()), today(), 0, 0,
                                                       WeekReviewSession::Route::editor})
                     : std::nullopt);
        open(c.block.id);
        EXPECT_EQ(overlay->overlay()->plainTitle(), render(c.title));
        EXPECT_EQ(shown(q("entryDetailAdopt")), c.adopt);
        EXPECT_EQ(shown(q("entryDetailPause")), c.adopt);
        EXPECT_EQ(shown(q("weekReviewDiscardEntry")), c.discard);
        EXPECT_TRUE(shown(q("entryDetailDone")));
        EXPECT_TRUE(shown(q("entryDetailCancel")));
        // Ends the draft without saving, so the next case starts from the blocks as they were set.
        storeEditors(*store).closeExpandedBlock();
    }
}

TEST_F(EntryDetailViewTest, AsPauseSavesTheEditsAndTheKindInOneStep)
{
    setToday({calendarCopy(1, 540, 600)});
    open(test::numberedId(1));
    typeTitle(q(" done"));
    retype(q("endTimeField"), q("10:15"));
    // The range already follows the typed end while the stored block is still unchanged.
    EXPECT_EQ(text(q("entryDetailRange")), q("09:00–10:15"));
    // Counted after the typing, so the single step expected below must come from the click and
    // carry title, end and kind together.
    const std::size_t before = undoSteps();
    click(q("entryDetailPause"));
    const auto saved = stored(test::numberedId(1));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->title, q("Block 1 done"));
    EXPECT_EQ(saved->endMinute, 615);
    EXPECT_EQ(saved->kind, BlockKind::pause);
    EXPECT_EQ(undoSteps(), before + 1);
    EXPECT_FALSE(EntryDetailView::shows(*store));
}

TEST_F(EntryDetailViewTest, TheMinimumLengthIsTheBlocksOwnWhenShorter)
{
    // The first block lasts 5 minutes and the second 45. For the first, an end at 09:04 leaves 4
    // minutes and is refused, while 09:05 gives back its own 5 and is accepted. For the second,
    // 10:09 leaves 9 minutes, which its greater length does not excuse.
    setToday({calendarCopy(1, 540, 545), block(2, 600, 645)});
    open(test::numberedId(1));
    retype(q("endTimeField"), q("09:04"));
    EXPECT_FALSE(get<QAbstractButton>(q("entryDetailDone")).isEnabled());
    retype(q("endTimeField"), q("09:05"));
    EXPECT_TRUE(get<QAbstractButton>(q("entryDetailDone")).isEnabled());
    storeEditors(*store).closeExpandedBlock();
    open(test::numberedId(2));
    retype(q("endTimeField"), q("10:09"));
    EXPECT_FALSE(get<QAbstractButton>(q("entryDetailDone")).isEnabled());
    // The range shows what is typed, also while invalid.
    retype(q("endTimeField"), QString());
    EXPECT_EQ(text(q("entryDetailRange")), q("10:00–"));
}

TEST_F(EntryDetailViewTest, DoneWithoutAChangeOnlyCloses)
{
    setToday({block(1, 540, 600)});
    open(test::numberedId(1));
    // Taken with the overlay already open; an equal count afterwards shows that finishing an
    // unchanged draft leaves nothing to undo.
    const std::size_t before = undoSteps();
    click(q("entryDetailDone"));
    EXPECT_FALSE(EntryDetailView::shows(*store));
    EXPECT_EQ(undoSteps(), before);
}

TEST_F(EntryDetailViewTest, EscapeClosesAtOnceAndTheCloseControlAsks)
{
    // Sets the answer the question will get; the number of questions asked is counted in
    // `questions`.
    withPrompt(KeepChangesAnswer::keepEditing);
    setToday({block(1, 540, 600)});
    open(test::numberedId(1));
    typeTitle(q(" edited"));
    // The close control asks; keeping on editing leaves the overlay open.
    QTest::mouseClick(overlay->overlay()->closeButton(), Qt::LeftButton);
    EXPECT_EQ(questions, 1);
    EXPECT_TRUE(EntryDetailView::shows(*store));
    // Escape from the note field closes without asking and keeps the block as it was.
    get(q("entryDetailNote")).setFocus();
    QTest::keyClick(&get(q("entryDetailNote")), Qt::Key_Escape);
    // Still the one question from the close control, although the title had been edited.
    EXPECT_EQ(questions, 1);
    EXPECT_FALSE(EntryDetailView::shows(*store));
    EXPECT_EQ(stored(test::numberedId(1))->title, q("Block 1"));
}

TEST_F(EntryDetailViewTest, CommandReturnSavesAndOverlapsGoToTheEntryEditor)
{
    // The first block ends at minute 600, exactly where the second begins: they touch but do not
    // overlap.
    setToday({block(1, 540, 600), block(2, 600, 660)});
    open(test::numberedId(1));
    typeTitle(q(" renamed"));
    // Only the title changed: saved at once although the block touches another.
    QTest::keyClick(&get(q("startTimeField")), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(stored(test::numberedId(1))->title, q("Block 1 renamed"));
    EXPECT_FALSE(storePendingChanges(*store).pendingChange());

    open(test::numberedId(1));
    // 10:30 is minute 630, half an hour into the second block.
    retype(q("endTimeField"), q("10:30"));
    // Plain Return in the title finishes the sheet too, unlike in the note, where it breaks the
    // line.
    QTest::keyClick(&get(q("entryDetailTitle")), Qt::Key_Return);
    EXPECT_FALSE(EntryDetailView::shows(*store));
    ASSERT_TRUE(storePendingChanges(*store).pendingChange()) << "the overlap waits in the entry editor";
    EXPECT_EQ(storePendingChanges(*store).pendingChange()->candidate.endMinute, 630);
    // The new end lives only in the pending change; the stored block keeps 600 until that change
    // is confirmed.
    EXPECT_EQ(stored(test::numberedId(1))->endMinute, 600);
}

TEST_F(EntryDetailViewTest, ReturnInTheNoteBreaksTheLine)
{
    setToday({block(1, 540, 600)});
    open(test::numberedId(1));
    auto& note = get<ReferenceTextView>(q("entryDetailNote"));
    note.setFocus();
    QTest::keyClicks(&note, q("a"));
    QTest::keyClick(&note, Qt::Key_Return);
    QTest::keyClicks(&note, q("b"));
    // Read from the store's draft and not from the field, so the typed text must have arrived
    // there without any save.
    EXPECT_EQ(storeEditors(*store).expandedDraft()->note(), q("a\nb"));
    EXPECT_TRUE(EntryDetailView::shows(*store));
}

// A keyboard user walks the editor with Tab: every stop that is not a text field shows that it
// holds the focus, and the note is left like every other field, without a tab written into it.
TEST_F(EntryDetailViewTest, TabWalksEveryStopWithAFocusMarkAndLeavesTheNote)
{
    setToday({block(1, 540, 600), block(2, 660, 720)});
    open(test::numberedId(1));
    auto& title = get<ReferenceTextView>(q("entryDetailTitle"));
    title.setFocus();
    QStringList unmarked;
    QStringList stops;
    // The walk normally ends when the focus is back on the title; the bound stops it if the focus
    // never gets there.
    for (int i = 0; i < 20; ++i) {
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        // A stop without an object name is listed by its class, so that a failure can still say
        // where it was.
        stops << (focused->objectName().isEmpty() ? QString::fromLatin1(focused->metaObject()->className())
                                                  : focused->objectName());
        const bool text = qobject_cast<QTextEdit*>(focused) || qobject_cast<QLineEdit*>(focused);
        // Taken while the widget has the focus, before Tab moves it on. The same surroundings are
        // pictured again afterwards, and equal pictures mean that nothing marked the focus.
        const QImage marked = test::TabWalk::pictureAround(*focused);
        QTest::keyClick(focused, Qt::Key_Tab);
        QCoreApplication::processEvents();
        if (!text && test::TabWalk::pictureAround(*focused) == marked)
            unmarked << stops.back();
        if (QApplication::focusWidget() == &title)
            break;
    }
    EXPECT_TRUE(unmarked.isEmpty()) << "stops without a focus mark: " << unmarked.join(u", ").toStdString()
                                    << "\nway: " << stops.join(u" → ").toStdString();
    EXPECT_TRUE(stops.contains(q("entryDetailNote"))) << stops.join(u" → ").toStdString();

    auto& note = get<ReferenceTextView>(q("entryDetailNote"));
    note.setFocus();
    QTest::keyClicks(&note, q("line one"));
    QTest::keyClick(&note, Qt::Key_Tab);
    EXPECT_FALSE(note.hasFocus());
    EXPECT_EQ(note.encoded(), q("line one"));
    // Sent to whichever widget Tab reached. Qt reports Shift+Tab as the key Backtab with the Shift
    // modifier.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(note.hasFocus()) << "Shift+Tab comes back";
    EXPECT_EQ(note.encoded(), q("line one"));
}

TEST_F(EntryDetailViewTest, DiscardingLocallyRemovesTheCopyForGood)
{
    setToday({calendarCopy(1, 540, 600)});
    // The discard button is offered for a calendar copy only during a week review, so the session
    // has to be there before the overlay opens.
    storeWeekReview(*store).setWeekReviewSession(
        WeekReviewSession{WorklogWeek(today(), store->calendar()), today(), 0, 0, WeekReviewSession::Route::editor});
    open(test::numberedId(1));
    picture(q("entry-detail-calendar-copy"));
    click(q("weekReviewDiscardEntry"));
    EXPECT_FALSE(stored(test::numberedId(1)));
    EXPECT_FALSE(EntryDetailView::shows(*store));
    EXPECT_FALSE(storeCalendarIntegration(*store).calendarSuppressions().empty())
        << "the import does not bring it back";
}

TEST_F(EntryDetailViewTest, AReferenceTokenOpensTheSearchFilteredByIt)
{
    // Title and note hold one reference each, so token 0 is the one to click in either field.
    TimeBlock marked = block(1, 540, 600);
    marked.title = q("#[Alpha] review");
    marked.note = q("@[Ann] asked");
    setToday({marked});
    int commits = 0;
    storeEditors(*store).setCommitActiveEditor([&commits] { ++commits; });
    // The filter expected for each field: # marks a project and @ a person, and the name comes
    // without its brackets.
    const std::vector<std::pair<const char*, WorklogReference>> fields{
        {"entryDetailTitle", {ReferenceKind::project, q("Alpha")}},
        {"entryDetailNote", {ReferenceKind::person, q("Ann")}},
    };
    for (const auto& [name, reference] : fields) {
        SCOPED_TRACE(name);
        // Closed again before each field, or the second round would pass on the search that the
        // first one opened.
        storeSheets(*store).setSearchPresented(false);
        open(test::numberedId(1));
        // Read after open(), so a commit caused by opening the sheet would not be counted for the
        // click.
        const int before = commits;
        auto& view = get<ReferenceTextView>(q(name));
        // The click goes to the viewport, the child widget that receives a scrolling text view's
        // mouse events.
        QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, test::tokenCentre(view, 0));
        EXPECT_TRUE(storeSheets(*store).searchPresented());
        EXPECT_EQ(storeSearch(*store).referenceFilter(), reference);
        EXPECT_EQ(commits, before + 1) << "the open editor is committed first";
    }
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
