// Copying, cutting and pasting keep tokens as tokens and text as text; the pointer opens a
// token's reference or turns it back into text to choose another.
#include "EditorFixture.h"

#include "foundation/l10n/AppLocalization.h"
#include "reference-editor/ReferenceClipboard.h"
#include "support/NextMenu.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QTextLayout>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using test::EditorFixture;
using test::tokenCount;

class ReferenceClipboardTest : public EditorFixture {
protected:
    // Puts text on the clipboard as another program would, or, with markup given, both formats
    // side by side as a copy from the editor does.
    void setClipboard(const QString& text, std::optional<QString> markup = std::nullopt)
    {
        auto* data = new QMimeData;
        data->setText(text);
        if (markup)
            data->setData(ReferenceClipboard::mimeType, markup->toUtf8());
        // The clipboard takes ownership of the data, so nothing here deletes it.
        QApplication::clipboard()->setMimeData(data);
    }
};

// Copies two tokens from one editor into another. The markup format carries them as tokens, the
// backslash keeping a bracket inside a name, while the plain text has neither brackets nor
// backslash.
TEST_F(ReferenceClipboardTest, ACopyCarriesTheMarkupAndTheFlattenedTextAndPastesBackAsTokens)
{
    placeWith(QStringLiteral("Met @[Ann] about #[Al\\]pha] today"), spec());
    // A token takes up one position in the document: "Met " fills 0 to 3, Ann is 4, " about "
    // fills 5 to 11 and the second token is 12, so the selection ends at 13.
    select(4, 13); // "@[Ann] about #[Al\]pha]"
    key(Qt::Key_C, Qt::ControlModifier);
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(QString::fromUtf8(data->data(ReferenceClipboard::mimeType)), QStringLiteral("@[Ann] about #[Al\\]pha]"));
    EXPECT_EQ(data->text(), QStringLiteral("@Ann about #Al]pha")) << "what every other program gets";

    ReferenceTextView* first = view;
    ReferenceEditor other = spec();
    // This binding always reads "Re: " and drops what is written, so the result has to be taken
    // from the view and not from the model.
    other.text = {[] { return QStringLiteral("Re: "); }, [](const QString&) {}};
    place(other);
    caretTo(4);
    key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(view->encoded(), QStringLiteral("Re: @[Ann] about #[Al\\]pha]"));
    EXPECT_EQ(tokenCount(*view), 2);
    // The second editor has replaced the first in the fixture, so the paste did not simply land in
    // the source.
    EXPECT_NE(view, first);
}

TEST_F(ReferenceClipboardTest, CopyingNothingLeavesTheClipboardAlone)
{
    // The caret is left at the end with nothing selected, which is the state the copy has to cope
    // with.
    placeWith(QStringLiteral("#[Alpha]"), spec());
    setClipboard(QStringLiteral("kept"));
    key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("kept"));
}

// Only the editor's own format turns into tokens. The same characters as plain text reach the
// model unchanged and the document holds no token.
TEST_F(ReferenceClipboardTest, PastedPlainTextStaysTextEvenWhenItLooksLikeMarkup)
{
    placeWith(QString(), spec());
    setClipboard(QStringLiteral("see #[Alpha]"));
    key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(model, QStringLiteral("see #[Alpha]"));
    EXPECT_EQ(tokenCount(*view), 0);
}

// A carriage return with its line feed counts as one break, so "a\r\nb" becomes "a b" with one
// space, and a lone "\r" or "\n" gives one space too.
TEST_F(ReferenceClipboardTest, ASingleLineEditorPastesEveryLineBreakAsOneSpace)
{
    const struct {
        const char* name;
        QString text;
        // Where markup is given the plain text is just "-", so a paste that took the wrong format
        // would show up in the model.
        std::optional<QString> markup;
        QString expected;
        int tokens;
    } cases[] = {
        {"plain text", QStringLiteral("a\r\nb\rc\nd"), std::nullopt, QStringLiteral("a b c d"), 0},
        {"markup", QStringLiteral("-"), QStringLiteral("#[x]\r\ny\r@[z]\n"), QStringLiteral("#[x] y @[z] "), 2},
        // Joined, the literal "#[a\nb]" would read as a reference; it stays text.
        {"markup that is text", QStringLiteral("-"), QStringLiteral("#[a\nb]"), QStringLiteral("#[a b]"), 0},
    };
    ReferenceEditor e = spec();
    e.singleLine = true;
    place(e);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the document between the cases, which share one view.
        view->load(QString());
        setClipboard(c.text, c.markup);
        key(Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(model, c.expected);
        EXPECT_EQ(tokenCount(*view), c.tokens);
        // A break that survived as a paragraph would show up as a second block even if the text
        // looked right.
        EXPECT_EQ(view->document()->blockCount(), 1);
    }
}

// Here the three kinds of characters around the token reach the model as they were, with "\r\n"
// and "\r" not unified to one form.
TEST_F(ReferenceClipboardTest, AMultiLineEditorPastesLineBreaksAsTheyAre)
{
    placeWith(QString(), spec());
    setClipboard(QStringLiteral("-"), QStringLiteral("a\r\n#[x]\rb"));
    key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(model, QStringLiteral("a\r\n#[x]\rb"));
}

// Where the lines of the view's first paragraph begin inside a word (after no space).
int linesBrokenInsideAWord(const QTextEdit& view)
{
    const QTextBlock block = view.document()->firstBlock();
    const QString text = block.text();
    int inside = 0;
    // The first line is skipped, since it begins the paragraph and breaks nothing.
    for (int i = 1; i < block.layout()->lineCount(); ++i) {
        const int start = block.layout()->lineAt(i).textStart();
        // Looks at the character before the line's start: a space there means the break fell
        // between two words. In "review planning", a line starting at 7 is fine and one starting
        // at 9 counts.
        inside += start > 0 && !text.at(start - 1).isSpace();
    }
    return inside;
}

// A paste of one word far longer than a line is kept whole and wrapped anywhere; once it is
// gone again, the note's words are whole on their lines as before.
TEST_F(ReferenceClipboardTest, AWordLongerThanALineIsWrappedAnywhereOnlyWhileTheNoteHoldsIt)
{
    QString words;
    for (int i = 0; i < 40; ++i)
        words += QStringLiteral("review planning ");
    placeWith(words, spec());
    // Without several lines the count of broken words would be 0 for any way of wrapping.
    ASSERT_GT(view->document()->firstBlock().layout()->lineCount(), 3);
    EXPECT_EQ(linesBrokenInsideAWord(*view), 0);

    const QString word(5000, u'x');
    setClipboard(word);
    key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(model, words + word);
    const QTextLayout* lines = view->document()->firstBlock().layout();
    // The widths are fractional and the viewport's is whole, so one pixel of slack is allowed.
    for (int i = 0; i < lines->lineCount(); ++i)
        EXPECT_LE(lines->lineAt(i).naturalTextWidth(), view->viewport()->width() + 1) << i;

    // One undo step takes out the whole pasted word, and the wrapping has to change back with it.
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(model, words);
    EXPECT_EQ(linesBrokenInsideAWord(*view), 0);
}

// The positions are a at 0, a space at 1, the token at 2, a space at 3 and b at 4, so selecting 1
// to 4 takes the token with both its spaces and leaves "ab".
TEST_F(ReferenceClipboardTest, ACutIsOneUndoStepThatBringsTheTokenBack)
{
    placeWith(QStringLiteral("a #[Alpha] b"), spec());
    select(1, 4);
    key(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(model, QStringLiteral("ab"));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral(" #Alpha "));
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(model, QStringLiteral("a #[Alpha] b"));
    EXPECT_EQ(tokenCount(*view), 1);
}

// Only a plain click on the token itself opens it. Clicks with Shift or Alt, a drag and a click
// beside the token must all leave the list of opened references empty.
TEST_F(ReferenceClipboardTest, ASingleClickOnATokenOpensItsReference)
{
    placeWith(QStringLiteral("see #[Alpha] @[Ann]"), spec());
    const QPoint onAlpha = tokenCentre(4);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, onAlpha);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened.front(), (WorklogReference{ReferenceKind::project, QStringLiteral("Alpha")}));

    opened.clear();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ShiftModifier, onAlpha);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::AltModifier, onAlpha);
    EXPECT_TRUE(opened.empty()) << "Shift and Alt clicks select";

    // A drag from the first token over the second selects, it opens nothing.
    QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier, onAlpha);
    // The event is built by hand so that it names the left button as held during the move, which
    // makes it a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(tokenCentre(6)) + QPointF(20, 0),
                     view->viewport()->mapToGlobal(QPointF(tokenCentre(6))), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &move);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, tokenCentre(6) + QPoint(20, 0));
    // More than one character means that the selection reached beyond the first token.
    EXPECT_GT(view->textCursor().selectedText().size(), 1);
    EXPECT_TRUE(opened.empty());

    // Right of the last token on its line is beside it, not on it.
    const QPoint beside = tokenCentre(6) + QPoint(80, 0);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, beside);
    EXPECT_TRUE(opened.empty());
    // A text cursor would snap to the nearest position on the line, so the lookup has to go by the
    // place where the token is drawn.
    EXPECT_FALSE(view->token(beside).has_value());
}

// A double click includes a first single click, which may open the reference. The second must not
// open it again; opening nothing at all is accepted too.
TEST_F(ReferenceClipboardTest, ADoubleClickOpensNoMoreThanItsFirstClick)
{
    placeWith(QStringLiteral("#[Alpha]"), spec());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, tokenCentre(0));
    EXPECT_LE(opened.size(), 1u);
}

TEST_F(ReferenceClipboardTest, TheContextMenuOffersEditingOnlyOverAToken)
{
    test::ScopedLanguage english(AppLanguage::en);
    placeWith(QStringLiteral("see #[Alpha]"), spec());
    // The menu is the caller's to delete. The point lies at the height of the token's line but at
    // its left end, over the word "see".
    std::unique_ptr<QMenu> onText(view->menu(QPoint(2, tokenCentre(4).y())));
    ASSERT_FALSE(onText->actions().isEmpty()) << "the standard menu";
    EXPECT_EQ(onText->findChild<QAction*>(QStringLiteral("editReference")), nullptr);

    std::unique_ptr<QMenu> onToken(view->menu(tokenCentre(4)));
    ASSERT_FALSE(onToken->actions().isEmpty());
    EXPECT_EQ(onToken->actions().front()->objectName(), QStringLiteral("editReference"));
    EXPECT_EQ(onToken->actions().front()->text(), l10n(u"Verweis bearbeiten"));
    EXPECT_TRUE(onToken->actions().front()->shortcut().isEmpty());
}

// The view may be taken away while its menu is open (its entry settled, its card removed): the
// menu goes with it and nothing touches either afterwards.
TEST_F(ReferenceClipboardTest, TheContextMenuGoesWithItsViewWhenTheViewIsTakenAwayWhileItIsOpen)
{
    placeWith(QStringLiteral("see #[Alpha]"), spec());
    // These guarded pointers turn null when their objects are destroyed, so the test can wait for
    // that without touching a dead view or menu.
    const QPointer<ReferenceTextView> shown = view;
    QPointer<QMenu> menu;
    test::NextMenu next([&](QMenu& m) {
        menu = &m;
        // Deletion is deferred to the event loop, so the view is not destroyed in the middle of
        // this callback.
        shown->deleteLater();
    });
    const QPoint at = tokenCentre(4);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
    QApplication::sendEvent(view->viewport(), &event);
    ASSERT_TRUE(next.wait());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !shown && !menu; }));
    // The fixture's plain pointer would otherwise still point to the destroyed view.
    view = nullptr;
}

// Editing replaces the token with its marker and its name exactly as spelled, spaces included: "#[
// Alpha ]" followed by " now" gives two spaces before "now". The suggestions still find Alpha in
// spite of them.
TEST_F(ReferenceClipboardTest, EditingATokenTurnsItIntoTextWithTheSuggestionsOpen)
{
    placeWith(QStringLiteral("see #[ Alpha ] now"), spec());
    std::unique_ptr<QMenu> menu(view->menu(tokenCentre(4)));
    menu->actions().front()->trigger();
    EXPECT_EQ(model, QStringLiteral("see # Alpha  now"));
    EXPECT_EQ(tokenCount(*view), 0);
    ASSERT_NE(view->suggestionPanel(), nullptr);
    EXPECT_EQ(view->options().front().name, QStringLiteral("Alpha"));

    // Escape leaves the text; undo brings the token back.
    key(Qt::Key_Escape);
    EXPECT_EQ(model, QStringLiteral("see # Alpha  now"));
    // One step undoes the change into text, and the token returns with the spaces in its name.
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(model, QStringLiteral("see #[ Alpha ] now"));
    EXPECT_EQ(tokenCount(*view), 1);

    // Choosing a row puts the new token in place, without a space of its own.
    menu.reset(view->menu(tokenCentre(4)));
    menu->actions().front()->trigger();
    // Six presses remove the five letters of the name and one space, which leaves "#" and two
    // spaces before "now".
    key(Qt::Key_Backspace);
    key(Qt::Key_Backspace);
    key(Qt::Key_Backspace);
    key(Qt::Key_Backspace);
    key(Qt::Key_Backspace);
    key(Qt::Key_Backspace);
    ASSERT_EQ(model, QStringLiteral("see #  now"));
    type(QStringLiteral("b"));
    key(Qt::Key_Return);
    EXPECT_EQ(model, QStringLiteral("see #[Beta] now"));
}

// The menu's entry was made for a token at position 0, where the new text has a plain "x".
// Triggering it must look at the document again and neither change the text nor open the
// suggestions.
TEST_F(ReferenceClipboardTest, EditingDoesNothingWhenTheTokenIsGoneSinceTheMenuWasBuilt)
{
    placeWith(QStringLiteral("#[Alpha] x"), spec());
    std::unique_ptr<QMenu> menu(view->menu(tokenCentre(0)));
    view->load(QStringLiteral("xy"));
    menu->actions().front()->trigger();
    EXPECT_EQ(view->encoded(), QStringLiteral("xy"));
    EXPECT_EQ(view->suggestionPanel(), nullptr);
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
