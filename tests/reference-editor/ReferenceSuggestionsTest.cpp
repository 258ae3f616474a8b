// Typing a reference: where "#" and "@" open the suggestions, what they offer, and how the keys
// and the rows put a token in place of the typed query.
#include "EditorFixture.h"

#include "foundation/l10n/AppLocalization.h"
#include "reference-editor/ReferenceSuggestionPanel.h"

#include <QAction>
#include <QInputMethodEvent>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using test::EditorFixture;
using test::tokenCount;

// The tests type into a real editor and compare three things: the text written to the model, the
// tokens in the document, and the rows of the panel. Positions count a token as one character,
// while the model holds its full encoded form.
class ReferenceSuggestionsTest : public EditorFixture {
protected:
    // Reads the rows by their numbered object names, from 0 up to the first number that is not
    // there. A closed panel gives an empty list just as a panel without rows does, so tests that
    // care about the difference check suggestionPanel() themselves.
    QStringList rowLabels() const
    {
        QStringList labels;
        if (!view->suggestionPanel())
            return labels;
        for (int i = 0;; ++i) {
            const auto* row = view->suggestionPanel()->findChild<ReferenceSuggestionRow*>(
                QStringLiteral("referenceSuggestion-") + QString::number(i));
            if (!row)
                return labels;
            labels << row->text();
        }
    }
};

// Each case loads the text before the caret, types a marker behind it and looks whether a panel is
// there. The start of the text, a space, an opening bracket and a line break let a word start;
// letters, digits, an underscore and a full stop do not.
TEST_F(ReferenceSuggestionsTest, AMarkerOpensThePanelOnlyWhereAWordCanStart)
{
    place(spec());
    const struct {
        QString before;
        bool opens;
    } cases[] = {
        {QString(), true},
        {QStringLiteral("see "), true},
        {QStringLiteral("("), true},
        {QStringLiteral("a\n"), true},
        {QStringLiteral("a"), false},
        {QStringLiteral("7"), false},
        {QStringLiteral("x_"), false},
        {QStringLiteral("v1."), false},
        {QStringLiteral("é"), false},
        {QStringLiteral("\U0001D400"), false}, // a letter outside the basic plane
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before.toStdString());
        view->load(c.before);
        // The size counts UTF-16 units, as the document does, so the caret also lands behind the
        // last case, a single letter that takes two units.
        caretTo(int(c.before.size()));
        type(QStringLiteral("#"));
        EXPECT_EQ(view->suggestionPanel() != nullptr, c.opens);
        // Closes the panel, so that the next case does not begin with one left over from this
        // case.
        key(Qt::Key_Escape);
    }
}

// The query is found by looking back from the caret to a marker. Each part puts something between
// the two that must stop this search.
TEST_F(ReferenceSuggestionsTest, TheQueryRunsFromTheMarkerToTheCaretUntilABreakATokenOrABracket)
{
    place(spec());
    type(QStringLiteral("#al be"));
    ASSERT_NE(view->suggestionPanel(), nullptr) << "spaces belong to the query";
    // A range is a start and a length: the marker at 0 and the six characters of "#al be".
    EXPECT_EQ(view->queryRange(), (TextRange{0, 6}));
    type(QStringLiteral("["));
    EXPECT_EQ(view->suggestionPanel(), nullptr);

    view->load(QStringLiteral("#a\nb"));
    // Position 4 is behind "b", on the line after the one with the marker.
    caretTo(4);
    type(QStringLiteral("c"));
    EXPECT_EQ(view->suggestionPanel(), nullptr) << "a line break ends the query";

    view->load(QStringLiteral("#@[x]"));
    // The marker is at 0 and the token takes position 1, so 2 is right behind the token.
    caretTo(2);
    type(QStringLiteral("c"));
    EXPECT_EQ(view->suggestionPanel(), nullptr) << "a token ends the query";
}

// A name typed on past a comma or a semicolon is the rest of the sentence: the panel closes there,
// and the accept keys then leave the text as typed instead of naming a reference after it.
TEST_F(ReferenceSuggestionsTest, TheQueryEndsWhereTheClauseEnds)
{
    // The create row's label is translated, so the language is held fixed while labels are
    // compared.
    test::ScopedLanguage english(AppLanguage::en);
    place(spec());
    for (const QString& mark : {QStringLiteral(","), QStringLiteral(";")}) {
        SCOPED_TRACE(mark.toStdString());
        const QString sentence = QStringLiteral("Call with @An") + mark + QStringLiteral(" afterwards 45 minutes email");
        view->load(QString());
        type(QStringLiteral("Call with @An"));
        EXPECT_EQ(rowLabels(), (QStringList{QStringLiteral("@Ann"), l10n(u"Neu anlegen: ") + QStringLiteral("@An")}))
            << "the known name that begins with what was typed comes first";
        // "Call with @An" has 13 characters, so this types the mark and everything after it.
        type(sentence.sliced(13));
        EXPECT_EQ(view->suggestionPanel(), nullptr);
        // With the panel closed these keys are ordinary ones and may put characters of their own
        // after the sentence, which is why the text is compared by its beginning only.
        for (const Qt::Key k : {Qt::Key_Tab, Qt::Key_Return})
            key(k);
        EXPECT_TRUE(ReferenceCodec::references(model).empty()) << model.toStdString();
        EXPECT_TRUE(model.startsWith(sentence)) << model.toStdString();

        // Back inside the name, before the mark, the name up to the caret is asked again.
        caretTo(13);
        type(QStringLiteral("n"));
        // "Call with " takes 0 to 9, so the marker is at 10, and "@Ann" is four characters long.
        // The mark behind the caret is not part of the query.
        EXPECT_EQ(view->queryRange(), (TextRange{10, 4}));
        key(Qt::Key_Return);
        // The mark is no space, so accepting puts one between the token and the mark.
        EXPECT_TRUE(model.startsWith(QStringLiteral("Call with @[Ann] ") + mark)) << model.toStdString();
    }
}

// Known names that match come first and the create row last. The marker also picks the kind: #
// offers projects and @ offers people.
TEST_F(ReferenceSuggestionsTest, OffersMatchingReferencesOfTheKindAndACreateRow)
{
    test::ScopedLanguage english(AppLanguage::en);
    place(spec());
    type(QStringLiteral("#al"));
    EXPECT_EQ(rowLabels(), (QStringList{QStringLiteral("#Alpha"), QStringLiteral("#Alpine"),
                                        l10n(u"Neu anlegen: ") + QStringLiteral("#al")}));
    ASSERT_NE(view->suggestionPanel(), nullptr);
    EXPECT_EQ(view->suggestionPanel()->height(), ReferenceSuggestionPanel::panelHeight(3));

    key(Qt::Key_Escape);
    view->load(QString());
    type(QStringLiteral("@"));
    EXPECT_EQ(rowLabels(), (QStringList{QStringLiteral("@Ann"), QStringLiteral("@Bob")}))
        << "an empty query offers the most recent of the kind, no create row";
}

// An owner may hand over a ready index. The editor then has to ask for it on each key and leave
// the days alone, which the failing days callback proves.
TEST_F(ReferenceSuggestionsTest, AKeptIndexIsAskedOnEveryKeyInPlaceOfIndexingTheDays)
{
    test::ScopedLanguage english(AppLanguage::en);
    auto kept = std::make_shared<const ReferenceIndex>(log);
    ReferenceEditor e = spec();
    // ADD_FAILURE does not end the callback, and a reference has to be returned, so the log is
    // still handed back.
    e.source.days = [this]() -> const WorklogDays& {
        ADD_FAILURE() << "the days were indexed although the owner keeps an index";
        return log;
    };
    // The pointer is captured by reference, so the callback gives whichever index is kept at the
    // time of the call, including the one put in its place below.
    e.source.index = [&kept] { return kept; };
    place(e);
    type(QStringLiteral("#al"));
    EXPECT_EQ(rowLabels(), (QStringList{QStringLiteral("#Alpha"), QStringLiteral("#Alpine"),
                                        l10n(u"Neu anlegen: ") + QStringLiteral("#al")}));

    // The owner's log changed: the next key offers what the refreshed index holds.
    TimeBlock walk;
    walk.id = test::numberedId(4);
    // The index picks up references from titles in their encoded form, so this block alone makes
    // Alster a known project.
    walk.title = QStringLiteral("#[Alster] walk");
    walk.startMinute = 570;
    walk.endMinute = 600;
    log[Date{3 * 86400}] = {walk};
    // The index is const and cannot be updated in place; a new one is built from the changed log
    // and takes its place.
    kept = std::make_shared<const ReferenceIndex>(log);
    // The query becomes #als. Alpha and Alpine no longer match, and Alster does, although its
    // capital letter differs from what was typed.
    type(QStringLiteral("s"));
    EXPECT_EQ(rowLabels(), (QStringList{QStringLiteral("#Alster"), l10n(u"Neu anlegen: ") + QStringLiteral("#als")}));
}

// Runs the same steps for each accept key. Down moves the highlight from Alpha to Alpine, so a key
// that simply took the first row would fail.
TEST_F(ReferenceSuggestionsTest, EachAcceptKeyPutsTheHighlightedReferenceAndASpaceInPlaceOfTheQuery)
{
    place(spec());
    for (const Qt::Key k : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Tab}) {
        SCOPED_TRACE(int(k));
        view->load(QStringLiteral("Met "));
        caretTo(4);
        type(QStringLiteral("#al"));
        key(Qt::Key_Down);
        ASSERT_EQ(view->selectedOption(), 1);
        // Key_Enter is the key on the number pad and arrives with the keypad modifier, which must
        // not keep it from accepting.
        key(k, k == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        EXPECT_EQ(model, QStringLiteral("Met #[Alpine] "));
        EXPECT_EQ(view->encoded(), model);
        EXPECT_EQ(tokenCount(*view), 1);
        EXPECT_EQ(view->suggestionPanel(), nullptr);
        // "Met " is four positions, the token one and the space one, which makes 6, although the
        // encoded text is 14 characters long.
        EXPECT_EQ(view->textCursor().position(), 6) << "the caret after the token and the space";
    }
}

// The space that ends an accepted reference is never a second one: none is added before a space
// that follows the query, and a space typed right after the added one takes its place.
TEST_F(ReferenceSuggestionsTest, AnAcceptedReferenceEndsInOneSpace)
{
    place(spec());
    // The caret's place in the loaded text, and what is typed after the reference has been
    // accepted. The name only labels a failure.
    struct Case {
        const char* name;
        QString before;
        int caret;
        QString typed;
        QString expected;
    };
    // In the third and fourth cases position 10 lies between the two spaces after "Prototype", so
    // the second space already follows the query and none is added. A space typed then is one of
    // its own, which leaves two. In the last case the first typed space takes the place of the
    // added one and the second stays.
    const Case cases[] = {
        {"at the end, then a space and a word", QStringLiteral("Prototype "), 10, QStringLiteral(" with"),
         QStringLiteral("Prototype #[Alpha] with")},
        {"at the end, then a word", QStringLiteral("Prototype "), 10, QStringLiteral("with"),
         QStringLiteral("Prototype #[Alpha] with")},
        {"before a space that follows", QStringLiteral("Prototype  with"), 10, QString(),
         QStringLiteral("Prototype #[Alpha] with")},
        {"before a space that follows, then a typed space", QStringLiteral("Prototype  with"), 10,
         QStringLiteral(" "), QStringLiteral("Prototype #[Alpha]  with")},
        {"at the end, then two spaces", QStringLiteral("A "), 2, QStringLiteral("  b"),
         QStringLiteral("A #[Alpha]  b")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view->load(c.before);
        caretTo(c.caret);
        type(QStringLiteral("#alph"));
        key(Qt::Key_Tab);
        type(c.typed);
        EXPECT_EQ(model, c.expected);
        EXPECT_EQ(view->encoded(), c.expected);
    }

    // Moving the caret away and back makes the next space a space of its own.
    view->load(QStringLiteral("X "));
    caretTo(2);
    type(QStringLiteral("#alph"));
    key(Qt::Key_Tab);
    key(Qt::Key_Left);
    key(Qt::Key_Right);
    // The caret is back in the same place, but the added space is no longer replaced, so the text
    // now ends in two.
    type(QStringLiteral(" "));
    EXPECT_EQ(model, QStringLiteral("X #[Alpha]  "));
}

// What is typed goes through two steps on its way into the text: spaces are cleaned up in the
// name, and characters with a meaning in the encoding are escaped.
TEST_F(ReferenceSuggestionsTest, TheCreateRowInsertsTheCleanedAndEscapedName)
{
    test::ScopedLanguage english(AppLanguage::en);
    place(spec());
    type(QStringLiteral("#  new   project  "));
    // No known project matches, so the create row is the only one, and Return takes it without any
    // arrow key. In its label the outer spaces are gone and the inner runs are cut to one.
    ASSERT_EQ(rowLabels().size(), 1);
    EXPECT_EQ(rowLabels().front(), l10n(u"Neu anlegen: ") + QStringLiteral("#new project"));
    key(Qt::Key_Return);
    EXPECT_EQ(model, QStringLiteral("#[new project] "));

    view->load(QString());
    // The typed name is a]b\c. Unlike an opening bracket, a closing one does not end the query.
    type(QStringLiteral("@a]b\\c"));
    key(Qt::Key_Return);
    // The bracket and the backslash each get a backslash before them. Without that the bracket
    // would close the token early; with it, the codec reads back the name as typed.
    EXPECT_EQ(model, QStringLiteral(R"(@[a\]b\\c] )"));
    ASSERT_EQ(ReferenceCodec::references(model).size(), 1u);
    EXPECT_EQ(ReferenceCodec::references(model).front().name, QStringLiteral(R"(a]b\c)"));
}

// There are three rows, numbered 0 to 2: Alpha, Alpine and the create row. Up on row 0 stays
// there, and the third Down stays on row 2 instead of starting again at the top.
TEST_F(ReferenceSuggestionsTest, TheArrowsStopAtTheFirstAndLastRow)
{
    place(spec());
    type(QStringLiteral("#al"));
    key(Qt::Key_Up);
    EXPECT_EQ(view->selectedOption(), 0);
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    EXPECT_EQ(view->selectedOption(), 2);
    EXPECT_EQ(view->suggestionPanel()->content().selected, 2) << "the panel shows the highlight";
    EXPECT_EQ(view->encoded(), QStringLiteral("#al")) << "the arrows move nothing in the text";
}

TEST_F(ReferenceSuggestionsTest, WithNothingToOfferThePanelShowsAHintAndReturnDoesNothing)
{
    // The log is emptied before the editor is placed, so no person is known. A bare marker has no
    // name to create either, which leaves nothing to list.
    log.clear();
    place(spec());
    type(QStringLiteral("@"));
    ASSERT_NE(view->suggestionPanel(), nullptr);
    EXPECT_EQ(view->suggestionPanel()->height(), 92);
    key(Qt::Key_Return);
    EXPECT_EQ(view->encoded(), QStringLiteral("@"));
    // The open panel takes Return even with no row to accept: no line break is added and nothing
    // is submitted.
    EXPECT_TRUE(submitted.isEmpty());
}

// Escape closes the panel only for the moment; the next typed character opens it again, as "#bet"
// shows. Neither way of closing makes a token.
TEST_F(ReferenceSuggestionsTest, EscapeAndTheSideArrowsCloseThePanelAndKeepTheText)
{
    place(spec());
    type(QStringLiteral("#be"));
    key(Qt::Key_Escape);
    EXPECT_EQ(view->suggestionPanel(), nullptr);
    EXPECT_EQ(model, QStringLiteral("#be"));
    type(QStringLiteral("t"));
    ASSERT_NE(view->suggestionPanel(), nullptr);
    key(Qt::Key_Left);
    EXPECT_EQ(view->suggestionPanel(), nullptr);
    EXPECT_EQ(tokenCount(*view), 0);
}

TEST_F(ReferenceSuggestionsTest, ClickingARowAcceptsItAndTheEditorKeepsTheFocus)
{
    place(spec());
    type(QStringLiteral("#b"));
    ASSERT_NE(view->suggestionPanel(), nullptr);
    auto* row = view->suggestionPanel()->findChild<ReferenceSuggestionRow*>(QStringLiteral("referenceSuggestion-0"));
    ASSERT_NE(row, nullptr);
    QTest::mouseClick(row, Qt::LeftButton);
    EXPECT_EQ(model, QStringLiteral("#[Beta] "));
    // The click must not move the focus to the panel, or the next keys typed would miss the
    // editor.
    EXPECT_TRUE(view->hasFocus());
}

// The same key has two meanings, told apart by the panel: the first press accepts and closes it,
// and only the second one submits.
TEST_F(ReferenceSuggestionsTest, CtrlReturnAcceptsWhileThePanelIsOpenInsteadOfSubmitting)
{
    ReferenceEditor e = spec();
    int commandSubmits = 0;
    e.onCommandSubmit = [&commandSubmits] { ++commandSubmits; };
    place(e);
    type(QStringLiteral("#be"));
    key(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(model, QStringLiteral("#[Beta] "));
    EXPECT_EQ(commandSubmits, 0);
    key(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(commandSubmits, 1);
}

TEST_F(ReferenceSuggestionsTest, TheKeysTheEditorUsesComeBeforeTheWindowsShortcuts)
{
    int triggered = 0;
    // Both keys are also shortcuts of the window. Qt first offers such a key to the focused widget
    // as a shortcut override, and the shortcut runs only if that widget does not claim the key.
    for (const QKeySequence& sequence : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_Return)}) {
        auto* action = new QAction(&window);
        action->setShortcut(sequence);
        QObject::connect(action, &QAction::triggered, &window, [&triggered] { ++triggered; });
        window.addAction(action);
    }
    ReferenceEditor e = spec();
    int commandSubmits = 0;
    e.onCommandSubmit = [&commandSubmits] { ++commandSubmits; };
    place(e);
    type(QStringLiteral("#al"));
    key(Qt::Key_Escape);
    EXPECT_EQ(view->suggestionPanel(), nullptr);
    // The panel is closed here, yet the editor still claims Ctrl+Return, because it has a command
    // submit of its own.
    key(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(commandSubmits, 1);
    EXPECT_EQ(triggered, 0);
    // With the panel closed the window has its Escape back.
    key(Qt::Key_Escape);
    EXPECT_EQ(triggered, 1);
}

// Taking out the query and putting in the token with its space is one undo step. The caret then
// stands behind a query again, but the panel must stay closed, and redo brings back a real token,
// not just its text.
TEST_F(ReferenceSuggestionsTest, UndoRightAfterAcceptingBringsBackTheQueryWithoutThePanel)
{
    place(spec());
    type(QStringLiteral("x #al"));
    key(Qt::Key_Return);
    ASSERT_EQ(model, QStringLiteral("x #[Alpha] "));
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(model, QStringLiteral("x #al"));
    EXPECT_EQ(tokenCount(*view), 0);
    EXPECT_EQ(view->suggestionPanel(), nullptr);
    key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(model, QStringLiteral("x #[Alpha] "));
    EXPECT_EQ(tokenCount(*view), 1);
}

TEST_F(ReferenceSuggestionsTest, BackspaceAfterATokenRemovesTheWholeToken)
{
    placeWith(QStringLiteral("a #[Alpha] b"), spec());
    // "a " takes 0 and 1 and the token 2, so 3 is right behind the token. One Backspace removes
    // all of it and leaves the spaces on both sides.
    caretTo(3);
    key(Qt::Key_Backspace);
    EXPECT_EQ(model, QStringLiteral("a  b"));
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(model, QStringLiteral("a #[Alpha] b"));
    EXPECT_EQ(tokenCount(*view), 1);
}

TEST_F(ReferenceSuggestionsTest, AnInputMethodCompositionReachesTheTextOnlyWhenCommitted)
{
    placeWith(QStringLiteral("#[Alpha] "), spec());
    type(QStringLiteral("@"));
    ASSERT_NE(view->suggestionPanel(), nullptr);
    // Typing the marker has already written to the model; clearing the list lets the check below
    // see only what the composition writes.
    writes.clear();

    QInputMethodEvent preedit(QStringLiteral("にほ"), {});
    QApplication::sendEvent(view, &preedit);
    EXPECT_TRUE(view->hasMarkedText());
    EXPECT_TRUE(writes.isEmpty()) << "the composition is not text yet";
    EXPECT_EQ(view->encoded(), QStringLiteral("#[Alpha] @"));
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    // False means the key was not used here, so it can go on to the input method. An open panel
    // alone is not enough to claim it.
    EXPECT_FALSE(view->handleSuggestionKey(down)) << "the composition owns the keys";
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    EXPECT_FALSE(view->handleSubmitKey(enter));

    // A default event has an empty preedit, so this one ends the composition and puts in the final
    // text together.
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("日本"));
    QApplication::sendEvent(view, &commit);
    EXPECT_FALSE(view->hasMarkedText());
    EXPECT_EQ(model, QStringLiteral("#[Alpha] @日本"));
    EXPECT_EQ(tokenCount(*view), 1);
    ASSERT_NE(view->suggestionPanel(), nullptr) << "the committed text is the query";
    // The token takes 0 and the space 1, so the marker is at 2; the marker and the two committed
    // characters make a length of 3.
    EXPECT_EQ(view->queryRange(), (TextRange{2, 3}));
}

// Placement is worked out from rectangles alone, so no editor or fixture is needed.
TEST(ReferenceSuggestionPanel, GoesBelowTheCaretOrAboveItAndStaysOnScreen)
{
    const QRect screen(0, 0, 1000, 800);
    const int height = ReferenceSuggestionPanel::panelHeight(2);
    EXPECT_EQ(height, 122);
    // The caret's line ends at 200 + 18 = 218. The panel starts there and ends at 340, well within
    // the 800 of the screen.
    EXPECT_EQ(ReferenceSuggestionPanel::placement(QRect(100, 200, 2, 18), screen, height), QRect(100, 218, 322, 122));
    // Below, the panel would reach 718 + 122 = 840, past 800, so it ends at the caret's top
    // instead: 700 - 122 = 578.
    EXPECT_EQ(ReferenceSuggestionPanel::placement(QRect(100, 700, 2, 18), screen, height), QRect(100, 578, 322, 122))
        << "no room below: above the line";
    // Starting at 900 the panel would reach 1222, so its left is moved to 1000 - 322 = 678.
    EXPECT_EQ(ReferenceSuggestionPanel::placement(QRect(900, 200, 2, 18), screen, height), QRect(678, 218, 322, 122))
        << "near the right edge: moved left";
    // Below it would reach 180 on a screen 100 high, and above it would start at -82. It is put at
    // 0 and may run over the lower edge. The left, -50, is raised to 0 as well.
    EXPECT_EQ(ReferenceSuggestionPanel::placement(QRect(-50, 40, 2, 18), QRect(0, 0, 1000, 100), height),
              QRect(0, 0, 322, 122))
        << "no room either way: at the top";
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
