// The editor as its owner meets it: markup in and out, outside changes, the look, the reported
// selection and highlights, the submit keys, Tab, the owner's undo, bullet lists and what
// assistive technology reads.
#include "EditorFixture.h"

#include "reference-editor/ReferenceAttachment.h"
#include "reference-editor/ReferenceCell.h"
#include "ui/controls/FieldEndRoom.h"
#include "ui/palette/Palette.h"
#include "support/DrawnTexts.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using test::EditorFixture;
using test::near;
using test::over;
using test::tokenCount;

// The empty subclass gives these tests a suite name of their own; the setup stays in
// EditorFixture.
class ReferenceEditorTest : public EditorFixture {};

// Walks the blocks and their fragments in document order and returns a copy of the first
// attachment found. The result is empty when the text holds no token, so a caller that
// dereferences it must expect one.
std::optional<ReferenceAttachment> firstToken(const QTextEdit& view)
{
    for (QTextBlock b = view.document()->begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            if (auto token = ReferenceAttachment::from(it.fragment().charFormat()))
                return token;
        }
    }
    return std::nullopt;
}

TEST_F(ReferenceEditorTest, MakesTheViewFromTheOwnersValues)
{
    ReferenceEditor e = spec();
    e.singleLine = true;
    e.fontSize = 15;
    e.placeholder = QStringLiteral("Title");
    model = QStringLiteral("Plan #[Alpha]");
    place(e);
    EXPECT_EQ(view->encoded(), model);
    EXPECT_EQ(tokenCount(*view), 1);
    EXPECT_EQ(firstToken(*view)->color, ReferenceColorToken::blue);
    EXPECT_EQ(view->objectName(), QStringLiteral("noteEditor"));
    EXPECT_EQ(view->placeholderText(), QStringLiteral("Title"));
    EXPECT_EQ(view->font().pixelSize(), 15);
    EXPECT_EQ(view->font().weight(), QFont::DemiBold);
    // This test sets neither of these two options. A single line is enough to make Tab move the
    // focus and Return submit.
    EXPECT_TRUE(view->tabMovesFocus());
    EXPECT_TRUE(view->submitOnReturn());
    EXPECT_TRUE(writes.isEmpty()) << "making the editor writes nothing back";
    // Loading the first text leaves no undo step, so Ctrl+Z right after opening cannot empty the
    // field.
    EXPECT_FALSE(view->document()->isUndoAvailable());
}

TEST_F(ReferenceEditorTest, EveryEditReachesTheOwnerAsMarkup)
{
    placeWith(QStringLiteral("#[Alpha]"), spec());
    type(QStringLiteral(" ok"));
    // Each key press gives one write, and each write is the whole markup, with the untouched token
    // still spelled "#[Alpha]".
    EXPECT_EQ(writes,
              (QStringList{QStringLiteral("#[Alpha] "), QStringLiteral("#[Alpha] o"), QStringLiteral("#[Alpha] ok")}));
    caretTo(0);
    type(QStringLiteral("x"));
    EXPECT_EQ(model, QStringLiteral("x#[Alpha] ok"));
    // Typed markup stays text while the editor is in use.
    view->load(QString());
    type(QStringLiteral("@[Ann"));
    key(Qt::Key_Escape);
    type(QStringLiteral("]"));
    // The closing bracket completes valid markup, yet it stays six typed characters. Only loading
    // turns markup into tokens, which the dark look test below relies on.
    EXPECT_EQ(model, QStringLiteral("@[Ann]"));
    EXPECT_EQ(tokenCount(*view), 0);
}

TEST_F(ReferenceEditorTest, AnOutsideChangeReplacesAFocusedEditorOnlyWithANewRevision)
{
    ReferenceEditor e = spec();
    e.externalRevision = 1;
    placeWith(QStringLiteral("typed"), e);
    type(QStringLiteral("!"));
    ASSERT_TRUE(view->document()->isUndoAvailable());

    model = QStringLiteral("from outside #[Beta]");
    // The bound text has changed but the revision is still 1, so the focused editor keeps what was
    // typed.
    e.updateView(*view);
    EXPECT_EQ(view->encoded(), QStringLiteral("typed!")) << "the user is typing";

    e.externalRevision = 2;
    e.updateView(*view);
    EXPECT_EQ(view->encoded(), model);
    EXPECT_EQ(tokenCount(*view), 1);
    EXPECT_EQ(view->appliedExternalRevision(), 2);
    EXPECT_FALSE(view->document()->isUndoAvailable()) << "the history of the old text is gone";

    type(QStringLiteral("?"));
    e.externalRevision = 3;
    // The bound text now equals what the view shows, so the revision is the only difference left.
    model = view->encoded();
    e.updateView(*view);
    // The revision counts as applied even though nothing was loaded. Left at 2, it would still
    // look new on the next update and could let a later text replace the user's typing.
    EXPECT_EQ(view->appliedExternalRevision(), 3);
    EXPECT_TRUE(view->document()->isUndoAvailable()) << "an equal text is not loaded again";

    // Without the focus the editor follows the bound text on every update.
    view->clearFocus();
    // The revision stays at 3 here, so the missing focus alone lets the new text in.
    model = QStringLiteral("@[Ann]");
    e.updateView(*view);
    EXPECT_EQ(view->encoded(), model);
}

TEST_F(ReferenceEditorTest, TextsCompareByTheirCharactersNotTheirMeaning)
{
    ReferenceEditor e = spec();
    // This is an e followed by a combining accent, two characters that look the same as the single
    // U+00E9 bound below. A comparison that treated the two as equal would skip the load, and the
    // view would differ from the bound text.
    placeWith(QStringLiteral("e\u0301"), e);
    // The revision does not change in this test, so a focused editor would hold the new text back.
    view->clearFocus();
    model = QStringLiteral("\u00E9");
    e.updateView(*view);
    EXPECT_EQ(view->encoded(), QStringLiteral("\u00E9"));
}

TEST_F(ReferenceEditorTest, SwitchingToTheDarkLookRedrawsTheTokensAndKeepsTheSelection)
{
    ReferenceEditor e = spec();
    placeWith(QStringLiteral("a #[Alpha] b "), e);
    // Typed markup stays text for now. It is here to show below that the change of look loads the
    // text again.
    type(QStringLiteral("#[x]"));
    key(Qt::Key_Escape);
    select(4, 6); // " b", clear of the token, whose fill is probed
    // The token's fill is laid over the window's background, so the expected colour is a blend of
    // the two and not the fill alone.
    const QColor behind = window.palette().color(QPalette::Window);
    const QColor blue = ReferenceCell::fill(ReferenceColorToken::blue, false);
    // The token is at document position 2, after "a ". Checking the light colour first makes sure
    // that the dark one found later is a real change.
    ASSERT_TRUE(near(tokenFill(2), over(blue, behind)));

    e.dark = true;
    e.updateView(*view);
    const QColor darkBlue = ReferenceCell::fill(ReferenceColorToken::blue, true);
    // Only the editor has turned dark. The window keeps its palette, so the colour behind the fill
    // is the same as before.
    EXPECT_TRUE(near(tokenFill(2), over(darkBlue, behind)));
    EXPECT_EQ(view->textColor(), QColor(Qt::white));
    // The selection lies before the typed "#[x]", so it keeps its positions although those four
    // characters shrink to one token.
    EXPECT_EQ(view->textCursor().selectionStart(), 4);
    EXPECT_EQ(view->textCursor().selectionEnd(), 6);
    EXPECT_EQ(tokenCount(*view), 2) << "typed markup becomes a token when the text is loaded again";
    EXPECT_EQ(view->encoded(), QStringLiteral("a #[Alpha] b #[x]"));

    // Undo takes back the loading; what it brings back is drawn in the look of now.
    key(Qt::Key_Z, Qt::ControlModifier);
    // The loading is one undo step. Taking it back turns the second token into four typed
    // characters again, and the markup is the same either way.
    EXPECT_EQ(tokenCount(*view), 1);
    EXPECT_EQ(view->encoded(), QStringLiteral("a #[Alpha] b #[x]"));
    // Undo also brings back formats made under the light look. A colour fixed in those formats
    // would show the light fill here.
    EXPECT_TRUE(near(tokenFill(2), over(darkBlue, behind)));

    // The look around the editor counts as well.
    e.dark = false;
    // The dark option is off again, so the window's palette alone must make the view dark. Either
    // of the two is enough.
    window.setPalette(Palette::qtPalette(AppearanceLook::dark));
    e.updateView(*view);
    EXPECT_TRUE(view->dark());
    window.setPalette(Palette::qtPalette(AppearanceLook::light));
    e.updateView(*view);
    EXPECT_FALSE(view->dark());
    // The window's palette has been replaced, so the background is taken from Palette instead of
    // the colour stored at the start.
    EXPECT_TRUE(near(tokenFill(2), over(blue, Palette::desktop.resolve(AppearanceLook::light))));
}

TEST_F(ReferenceEditorTest, TheSelectionIsReportedInMarkupPositionsAfterTheEvent)
{
    ReferenceEditor e = spec();
    std::vector<TextRange> reports;
    e.selectionChanged = [&reports](TextRange range) { reports.push_back(range); };
    placeWith(QStringLiteral("ab #[x] cd"), e);
    // Placing the editor may leave a report waiting. It is delivered and cleared first, so that
    // the checks see only what follows.
    QCoreApplication::processEvents();
    reports.clear();

    caretTo(5); // after "ab ", the token and the space
    EXPECT_TRUE(reports.empty()) << "reported after the current event";
    QCoreApplication::processEvents();
    // Document position 5 is markup position 8, because the token before it takes one position but
    // four characters of markup.
    EXPECT_EQ(reports, (std::vector<TextRange>{{8, 0}}));

    reports.clear();
    select(3, 4);
    QCoreApplication::processEvents();
    EXPECT_EQ(reports, (std::vector<TextRange>{{3, 4}})) << "a token selected is its markup's length";

    // A text change before a report is delivered drops it; the change's own selection comes.
    reports.clear();
    // The caret at the end of the document would be reported as {10, 0}. Typing before events are
    // processed must drop that report, so {11, 0} is the only one to arrive.
    caretTo(7);
    type(QStringLiteral("!"));
    QCoreApplication::processEvents();
    EXPECT_EQ(reports, (std::vector<TextRange>{{11, 0}}));
}

TEST_F(ReferenceEditorTest, HighlightsInMarkupPositionsCoverWholeTokens)
{
    ReferenceEditor e = spec();
    // The first range lies inside "#[x]", markup 3 to 6, and grows to the whole token at document
    // position 3. The second is "cd", which moves back by three to positions 5 and 6.
    e.highlightedRanges = {{5, 1}, {8, 2}};
    placeWith(QStringLiteral("ab #[x] cd"), e);
    QList<QPair<int, int>> shown;
    for (const QTextEdit::ExtraSelection& s : view->extraSelections())
        shown.append({s.cursor.selectionStart(), s.cursor.selectionEnd()});
    EXPECT_EQ(shown, (QList<QPair<int, int>>{{3, 4}, {5, 7}}));
    EXPECT_EQ(view->encoded(), QStringLiteral("ab #[x] cd")) << "a highlight is no change";

    e.highlightedRanges.clear();
    e.updateView(*view);
    EXPECT_TRUE(view->extraSelections().isEmpty());
}

TEST_F(ReferenceEditorTest, ReturnSubmitsOrBreaksTheLineAsConfigured)
{
    // A single line submits even with Shift, as it has no second line to break into. In several
    // lines Shift wins over submitOnReturn. Ctrl+Return runs the command action when there is one
    // and otherwise the ordinary submit, not both.
    const struct {
        const char* name;
        bool singleLine;
        bool submitOnReturn;
        bool withCommandSubmit;
        Qt::KeyboardModifiers modifiers;
        int submits;
        int commandSubmits;
        QString text;
    } cases[] = {
        {"single line", true, false, false, Qt::NoModifier, 1, 0, QStringLiteral("ab")},
        {"single line with Shift", true, false, false, Qt::ShiftModifier, 1, 0, QStringLiteral("ab")},
        {"multi-line", false, false, false, Qt::NoModifier, 0, 0, QStringLiteral("ab\n")},
        {"multi-line submitting", false, true, false, Qt::NoModifier, 1, 0, QStringLiteral("ab")},
        {"Shift breaks the line", false, true, false, Qt::ShiftModifier, 0, 0, QStringLiteral("ab\n")},
        {"Ctrl with its own action", false, false, true, Qt::ControlModifier, 0, 1, QStringLiteral("ab")},
        {"Ctrl without one", false, false, false, Qt::ControlModifier, 1, 0, QStringLiteral("ab")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReferenceEditor e = spec();
        e.singleLine = c.singleLine;
        e.submitOnReturn = c.submitOnReturn;
        int commandSubmits = 0;
        if (c.withCommandSubmit)
            e.onCommandSubmit = [&commandSubmits] { ++commandSubmits; };
        submitted.clear();
        model.clear();
        place(e);
        // The owner hears the text before the submit, even when no change was reported yet.
        QTextCursor(view->document()).insertText(QStringLiteral("ab"));
        // The bound text is emptied after the insertion, so the text found at the submit must have
        // been handed over by the Return key itself.
        model.clear();
        key(Qt::Key_Return, c.modifiers);
        EXPECT_EQ(submitted.size(), c.submits);
        EXPECT_EQ(commandSubmits, c.commandSubmits);
        // Rows without a submit leave the list empty, and front() needs an entry.
        if (c.submits) {
            EXPECT_EQ(submitted.front(), QStringLiteral("ab"));
        }
        // The insertion through a separate cursor moves the view's own caret along, so a line
        // break lands after "ab" and not before it.
        EXPECT_EQ(view->encoded(), c.text);
        // The view goes within the pass, while the counter its callback refers to still exists.
        // Clearing the pointer leaves none to a deleted view before the next row places its own.
        delete std::exchange(view, nullptr);
    }
}

TEST_F(ReferenceEditorTest, TabMovesTheFocusWhereConfiguredAndIsTextElsewhere)
{
    ReferenceEditor e = spec();
    e.tabMovesFocus = true;
    place(e);
    // The line edit gives the focus somewhere to go; without it, a Tab that moves the focus could
    // not be told from one that is ignored.
    auto* next = new QLineEdit(&window);
    layout->addWidget(next);
    next->show();
    key(Qt::Key_Tab);
    EXPECT_TRUE(next->hasFocus());
    QTest::keyClick(next, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(view->hasFocus());
    // Neither direction may leave a tab character behind when Tab moves the focus.
    EXPECT_TRUE(view->encoded().isEmpty());

    delete view;
    place(spec());
    key(Qt::Key_Tab);
    EXPECT_EQ(view->encoded(), QStringLiteral("\t"));
    // Ctrl+Tab and Ctrl+Shift+Tab leave a text that takes Tab as text.
    QTest::keyClick(view, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_TRUE(next->hasFocus());
    QTest::keyClick(next, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(view->hasFocus());
    QTest::keyClick(view, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(next->hasFocus());
    // The single tab typed above is still all there is: the Ctrl combinations moved the focus
    // without writing.
    EXPECT_EQ(view->encoded(), QStringLiteral("\t"));
}

TEST_F(ReferenceEditorTest, CtrlZCallsTheOwnersUndoWhenGivenAndOtherwiseUndoesTyping)
{
    ReferenceEditor e = spec();
    int undos = 0;
    e.onCommandUndo = [&undos] { ++undos; };
    place(e);
    type(QStringLiteral("ab"));
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(undos, 1);
    // The owner's undo replaces the editor's own. If both ran, the typed letters would be gone
    // here.
    EXPECT_EQ(view->encoded(), QStringLiteral("ab"));
    key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(undos, 1) << "redo is not the owner's";

    // updateView must take over the empty callback as well. If the old one stayed in place, Ctrl+Z
    // would go on counting and the text would stay.
    e.onCommandUndo = nullptr;
    e.updateView(*view);
    key(Qt::Key_Z, Qt::ControlModifier);
    // One Ctrl+Z removes both letters, as typing without a pause in between forms a single undo
    // step.
    EXPECT_EQ(view->encoded(), QString());
}

TEST_F(ReferenceEditorTest, TheCompanionNoteContinuesAndEndsBulletLists)
{
    ReferenceEditor e = spec();
    // The identifier decides whether Return continues a bullet list; the rest of the spec is
    // unchanged.
    e.identifier = QStringLiteral("companionNote");
    placeWith(QStringLiteral("• first"), e);
    key(Qt::Key_Return);
    EXPECT_EQ(model, QStringLiteral("• first\n• "));
    key(Qt::Key_Return);
    // The second Return removes the "• " of the empty line and adds no break of its own, so the
    // caret stays on that line, now without a bullet.
    EXPECT_EQ(model, QStringLiteral("• first\n")) << "an empty bullet ends the list";
    type(QStringLiteral("plain"));
    key(Qt::Key_Return);
    // A line without a bullet gets an ordinary break, even with a bullet line above it.
    EXPECT_EQ(model, QStringLiteral("• first\nplain\n"));

    e.identifier = QStringLiteral("noteEditor");
    // The same view is given the other identifier, so the list behaviour must follow an update and
    // not be fixed when the view is made.
    e.updateView(*view);
    view->load(QStringLiteral("• first"));
    // "• first" has 7 characters, so the caret is at the end of the line, where the companion note
    // added a bullet.
    caretTo(7);
    key(Qt::Key_Return);
    EXPECT_EQ(view->encoded(), QStringLiteral("• first\n"));
}

TEST_F(ReferenceEditorTest, AssistiveTechnologyReadsReferencesAsMarkerAndName)
{
    placeWith(QStringLiteral("Met @[Ann] about #[Al\\]pha]"), spec());
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(view);
    ASSERT_NE(accessible, nullptr);
    // The reader gets the name without its brackets, and the escaped bracket in it without its
    // backslash.
    EXPECT_EQ(accessible->text(QAccessible::Value), QStringLiteral("Met @Ann about #Al]pha"));
    EXPECT_TRUE(accessible->state().multiLine);
}

// The name is looked for in a fixed order: the explicit accessible name, then a label whose buddy
// is the editor, then the placeholder. The steps below go through it from the weakest to the
// strongest.
TEST_F(ReferenceEditorTest, AScreenReaderNamesTheEditorByItsLabelNeverByItsIdentifier)
{
    ReferenceEditor e = spec();
    e.placeholder = QStringLiteral("What did you do?");
    place(e);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(view);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(view->objectName(), QStringLiteral("noteEditor"));
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("What did you do?")) << "no label: the placeholder";

    // A caption elsewhere in the window names it, and follows the caption's text; a reader finds
    // it as the editor's label.
    auto* holder = new QWidget(&window);
    // The label sits in a holder of its own, so it is not a sibling of the editor. A search among
    // the editor's siblings alone would miss it.
    auto* caption = new QLabel(QStringLiteral("Activity"), holder);
    layout->addWidget(holder);
    caption->setBuddy(view);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Activity"));
    const auto labels = accessible->relations(QAccessible::Label);
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels.front().first->object(), caption);
    caption->setText(QStringLiteral("Tätigkeit"));
    // There is no updateView between the two texts, so the name has to follow the label by itself.
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Tätigkeit"));

    // A caption that names another field no longer names it; a new one does.
    caption->setBuddy(nullptr);
    // Once the buddy is taken away, both the name and the label relation must go; a remembered
    // label would still answer here.
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("What did you do?"));
    EXPECT_TRUE(accessible->relations(QAccessible::Label).isEmpty());
    auto* other = new QLabel(QStringLiteral("Note"), holder);
    other->setBuddy(view);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Note"));

    // An explicit name wins.
    e.accessibleName = QStringLiteral("Title");
    e.updateView(*view);
    // The second label still has the editor as its buddy, so this shows the explicit name winning
    // over a label and not just over the placeholder.
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Title"));
}

// The text interface counts in the text a screen reader reads: "@Ann" is four characters though
// the document holds one token for it.
TEST_F(ReferenceEditorTest, AssistiveTechnologyReadsAndSetsTheTextCaretAndSelectionInReadOffsets)
{
    // In the document "Met " is 0 to 3, the token 4 and " ok" 5 to 7. In the read text "@Ann" is 4
    // to 7 and " ok" 8 to 10, so offsets past the token are 3 higher than document positions.
    placeWith(QStringLiteral("Met @[Ann] ok"), spec());
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(view);
    ASSERT_NE(accessible, nullptr);
    QAccessibleTextInterface* text = accessible->textInterface();
    QAccessibleEditableTextInterface* editable = accessible->editableTextInterface();
    ASSERT_NE(text, nullptr);
    ASSERT_NE(editable, nullptr);

    EXPECT_EQ(text->characterCount(), 11); // "Met @Ann ok"
    EXPECT_EQ(text->text(0, 11), QStringLiteral("Met @Ann ok"));
    // The end offset is not included: 4 to 8 gives the four characters of "@Ann".
    EXPECT_EQ(text->text(4, 8), QStringLiteral("@Ann"));
    EXPECT_EQ(text->cursorPosition(), 11) << "the caret after the text, past the token's four characters";

    caretTo(5); // after the token in the document
    EXPECT_EQ(text->cursorPosition(), 8);
    text->setCursorPosition(9);
    // Read offset 9 is past the token, so the document position is 9 - 3 = 6.
    EXPECT_EQ(view->textCursor().position(), 6);
    text->setCursorPosition(6); // inside "@Ann": the caret goes before the token
    EXPECT_EQ(view->textCursor().position(), 4);

    text->setSelection(0, 5, 7); // part of the token selects it whole
    EXPECT_EQ(view->textCursor().selectionStart(), 4);
    EXPECT_EQ(view->textCursor().selectionEnd(), 5);
    EXPECT_EQ(text->selectionCount(), 1);
    int start = -1;
    int end = -1;
    text->selection(0, &start, &end);
    // The selection was asked for as 5 to 7 but is reported as 4 to 8, the token's full extent, so
    // a reader hears what is really selected.
    EXPECT_EQ(std::pair(start, end), std::pair(4, 8));
    text->removeSelection(0);
    EXPECT_EQ(text->selectionCount(), 0);

    // Each character's box lies where it is drawn: the token's box is wider than a letter's.
    EXPECT_GT(text->characterRect(4).width(), text->characterRect(0).width());
    const QRect letter = text->characterRect(9);
    // The point is one pixel inside the letter's left edge and halfway down, clear of its
    // neighbours, so the offset must come back unchanged.
    EXPECT_EQ(text->offsetAtPoint(letter.topLeft() + QPoint(1, letter.height() / 2)), 9);

    // Edits reach the owner as markup; written text is literal text, and a token touched goes whole.
    writes.clear();
    editable->insertText(11, QStringLiteral(" #[x]"));
    EXPECT_EQ(model, QStringLiteral("Met @[Ann] ok #[x]"));
    EXPECT_EQ(tokenCount(*view), 1) << "written markup is no reference yet";
    // Offsets 6 to 8 are the end of "@Ann" and the space after it. The token is removed whole
    // along with that space, which leaves one space between "Met" and "ok".
    editable->deleteText(6, 9);
    EXPECT_EQ(model, QStringLiteral("Met ok #[x]"));
    editable->replaceText(0, 3, QStringLiteral("Saw"));
    EXPECT_EQ(model, QStringLiteral("Saw ok #[x]"));
    // Three edits give three writes. A replacement reaches the owner once, without a write for the
    // state between removing and inserting.
    EXPECT_EQ(writes.size(), 3);
    // An end of -1 means up to the end of the text.
    EXPECT_EQ(text->text(0, -1), accessible->text(QAccessible::Value));
}

// The text a reader is given is kept between questions: it follows each change of the document,
// typed, loaded anew or deleted.
TEST_F(ReferenceEditorTest, TheTextAReaderIsGivenFollowsEveryChangeOfTheDocument)
{
    placeWith(QStringLiteral("Met @[Ann]"), spec());
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(view);
    ASSERT_NE(accessible, nullptr);
    QAccessibleTextInterface* text = accessible->textInterface();
    ASSERT_NE(text, nullptr);
    // Asking before the first edit matters: it gives the editor a text to keep, which the later
    // questions could wrongly return.
    EXPECT_EQ(text->text(0, -1), QStringLiteral("Met @Ann"));
    EXPECT_EQ(text->cursorPosition(), 8);

    view->setFocus();
    QTest::keyClicks(view, QStringLiteral(" ok"));
    EXPECT_EQ(text->characterCount(), 11);
    EXPECT_EQ(text->text(8, 11), QStringLiteral(" ok"));
    EXPECT_EQ(text->cursorPosition(), 11);

    // This load replaces typed text and changes how many tokens there are, so both the kept text
    // and its offsets must be worked out again.
    view->load(QStringLiteral("#[Alpha] and @[Bo]"));
    EXPECT_EQ(text->text(0, -1), QStringLiteral("#Alpha and @Bo"));
    caretTo(1); // after the first token
    // The first token is one position in the document and reads as the six characters of "#Alpha".
    EXPECT_EQ(text->cursorPosition(), 6);

    // Emptied, it reads nothing.
    view->selectAll();
    QTest::keyClick(view, Qt::Key_Delete);
    EXPECT_EQ(text->characterCount(), 0);
    EXPECT_EQ(text->text(0, -1), QString());
}

TEST_F(ReferenceEditorTest, TextWrittenByAssistiveTechnologyIntoOneLineHasNoBreak)
{
    ReferenceEditor e = spec();
    e.singleLine = true;
    placeWith(QStringLiteral("a"), e);
    // The CR LF counts as one break and becomes one space; replacing each character would give
    // two.
    QAccessible::queryAccessibleInterface(view)->editableTextInterface()->insertText(1, QStringLiteral(" b\r\nc"));
    EXPECT_EQ(model, QStringLiteral("a b c"));
}

TEST_F(ReferenceEditorTest, AutofocusTakesTheFocusOnceAndSelectsASingleLine)
{
    auto* other = new QLineEdit(&window);
    layout->addWidget(other);
    // Another field holds the focus first, so the editor has to take it and cannot just have it by
    // default.
    other->setFocus();
    ReferenceEditor e = spec();
    e.autofocus = true;
    e.singleLine = true;
    model = QStringLiteral("Plan #[Alpha]");
    view = e.makeView(&window);
    layout->addWidget(view);
    view->show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(view->hasFocus());
    // "Plan " is five characters and the token one, so six selected positions are the whole line.
    EXPECT_EQ(view->textCursor().selectedText().size(), 6);

    other->setFocus();
    // Hiding and showing again would repeat the request if it were tied to being shown alone.
    view->hide();
    view->show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(other->hasFocus()) << "asked once";
}

TEST_F(ReferenceEditorTest, ASingleLineGrowsWiderInsteadOfWrapping)
{
    ReferenceEditor e = spec();
    e.singleLine = true;
    // The space before the token is a place where the line could wrap, so a single line of text
    // proves that wrapping is off.
    placeWith(QString(200, u'x') + QStringLiteral(" #[Alpha]"), e);
    QCoreApplication::processEvents();
    EXPECT_EQ(view->document()->firstBlock().layout()->lineCount(), 1);
    EXPECT_GT(view->document()->size().width(), view->viewport()->width());
    EXPECT_GT(view->horizontalScrollBar()->value(), 0) << "the caret at the end is in view";
}

// An empty single line shows its whole prompt on its one line, cut short with an ellipsis only
// where the room truly ends (here narrowed as the dictation button does); several lines wrap it.
TEST_F(ReferenceEditorTest, TheFieldsPromptIsDrawnWholeOnOneLineWhereItFits)
{
    const QString prompt = QStringLiteral("Was hast du gemacht?");
    // A room of 0 stands for the prompt's measured width plus one pixel. An empty drawn list means
    // that the exact pieces depend on the font, so only their form is checked below.
    const struct {
        const char* name;
        bool singleLine;
        int room; // the viewport's width left for the text
        QStringList drawn;
    } cases[] = {
        {"single line, wide", true, 400, {prompt}},
        {"single line, just wide enough", true, 0, {prompt}},
        {"single line, too narrow", true, 120, {}},
        {"several lines, narrow", false, 60, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReferenceEditor e = spec();
        e.singleLine = c.singleLine;
        e.fontSize = 21;
        e.placeholder = prompt;
        model.clear();
        place(e);
        // Measured with the viewport's own font, since the width differs between systems and a
        // fixed number would not sit just at the edge.
        const int whole = QFontMetrics(view->viewport()->font()).horizontalAdvance(prompt);
        const int room = c.room > 0 ? c.room : whole + 1;
        // The room is taken from the end of the field, so reserving everything beyond the wanted
        // width leaves exactly that width for the text.
        setFieldEndRoom(*view, view->width() - room);
        QCoreApplication::processEvents();
        ASSERT_EQ(view->viewport()->width(), room);
        const QStringList drawn = test::drawnTexts(*view->viewport());
        if (!c.drawn.isEmpty()) {
            EXPECT_EQ(drawn, c.drawn);
        } else if (c.singleLine) {
            ASSERT_EQ(drawn.size(), 1);
            EXPECT_TRUE(drawn.front().startsWith(u"Was")) << drawn.front().toStdString();
            EXPECT_TRUE(drawn.front().endsWith(QChar(0x2026))) << drawn.front().toStdString();
        } else {
            EXPECT_GT(drawn.size(), 1);
            // The pieces are the wrapped lines. Joined with spaces and with double spaces reduced,
            // they must give the prompt again, so no word is lost or cut.
            EXPECT_EQ(drawn.join(u' ').simplified(), prompt);
        }
        delete view;
        // The next row places an editor of its own, so the pointer to the deleted one is cleared
        // first.
        view = nullptr;
    }
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
