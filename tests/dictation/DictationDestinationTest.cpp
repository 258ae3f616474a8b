/*
 * Drives DictationDestination against real Qt text widgets. Each destination is built on a widget
 * in a known state, and insert then receives the text together with the widget to compare with the
 * captured one. The tests check both the returned bool and the widget's text, so a refusal has to
 * leave the content alone as well as return false.
 */
#include "dictation/DictationDestination.h"

#include "support/TestSupport.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QTest>
#include <QTextEdit>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

// "Hallo Welt" with the cursor after the space, in a field of a window.
struct Field {
    // The window owns owner, which owns line, so destroying a Field frees all three. The members
    // must stay in this order because each initializer uses the one before it.
    QWidget window;
    QWidget* owner = new QWidget(&window);
    QLineEdit* line = new QLineEdit(QStringLiteral("Hallo Welt"), owner);

    Field() { line->setCursorPosition(6); }
};

TEST(DictationDestinationTest, InsertsAtTheCapturedCursorOrOverTheCapturedSelectionAsOneUndoableEdit)
{
    Field field;
    DictationDestination destination(field.line);
    EXPECT_TRUE(destination.insert(QStringLiteral("neue "), field.line));
    EXPECT_EQ(field.line->text(), QStringLiteral("Hallo neue Welt"));
    // A single undo has to take back the whole insertion, not one character at a time.
    field.line->undo();
    EXPECT_EQ(field.line->text(), QStringLiteral("Hallo Welt"));

    field.line->setSelection(6, 4);
    // A second destination is needed because the first one was built before the selection existed.
    // Position 6 with length 4 covers "Welt".
    DictationDestination selected(field.line);
    EXPECT_TRUE(selected.insert(QStringLiteral("Erde"), field.line));
    EXPECT_EQ(field.line->text(), QStringLiteral("Hallo Erde"));

    QTextEdit note;
    note.setPlainText(QStringLiteral("Zeile eins\nZeile zwei"));
    QTextCursor cursor = note.textCursor();
    // "Zeile eins" fills positions 0 to 9 and the line break is 10, so 11 to 16 selects "Zeile" on
    // the second line.
    cursor.setPosition(11);
    cursor.setPosition(16, QTextCursor::KeepAnchor);
    note.setTextCursor(cursor);
    DictationDestination inNote(&note);
    EXPECT_TRUE(inNote.insert(QStringLiteral("Satz"), &note));
    EXPECT_EQ(note.toPlainText(), QStringLiteral("Zeile eins\nSatz zwei"));
    note.undo();
    EXPECT_EQ(note.toPlainText(), QStringLiteral("Zeile eins\nZeile zwei"));

    QLineEdit empty;
    DictationDestination whole(&empty);
    EXPECT_TRUE(whole.insert(QStringLiteral("ja ja"), &empty));
    EXPECT_EQ(empty.text(), QStringLiteral("ja ja"));
}

TEST(DictationDestinationTest, AFieldThatChangedInAnyWayRefusesTheTextAndStaysAsItIs)
{
    // Each change runs between capture and insert. Most leave the text as it was, so comparing
    // text alone would not detect them.
    const struct {
        const char* name;
        std::function<void(Field&)> change;
    } cases[] = {
        {"typed", [](Field& f) { QTest::keyClick(f.line, Qt::Key_X); }},
        {"cursor moved", [](Field& f) { f.line->setCursorPosition(2); }},
        {"read-only", [](Field& f) { f.line->setReadOnly(true); }},
        {"disabled", [](Field& f) { f.line->setEnabled(false); }},
        {"password", [](Field& f) { f.line->setEchoMode(QLineEdit::Password); }},
        {"other owner", [](Field& f) { f.line->setParent(&f.window); }},
        {"no owner", [](Field& f) { f.line->setParent(nullptr); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Field field;
        DictationDestination destination(field.line);
        c.change(field);
        // Read after the change, since the "typed" case itself alters the text.
        const QString before = field.line->text();
        EXPECT_FALSE(destination.insert(QStringLiteral("neue "), field.line));
        EXPECT_EQ(field.line->text(), before);
        // Without a parent the window no longer deletes the line edit, so the "no owner" case must
        // do it here.
        if (!field.line->parent())
            delete field.line;
    }

    // Another field with the same text is not the field.
    Field field;
    // The twin matches in text and cursor position too, leaving only the widget's identity to tell
    // them apart.
    Field twin;
    DictationDestination destination(field.line);
    EXPECT_FALSE(destination.insert(QStringLiteral("neue "), twin.line));
    EXPECT_EQ(twin.line->text(), QStringLiteral("Hallo Welt"));

    // A closed field takes nothing.
    auto* closing = new QLineEdit;
    DictationDestination gone(closing);
    delete closing;
    EXPECT_FALSE(gone.insert(QStringLiteral("neue "), nullptr));
}

TEST(DictationDestinationTest, AnEditTheFieldRefusesIsReportedAsNotInserted)
{
    Field field;
    // The field takes letters only: the space of the transcript is refused.
    field.line->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[A-Za-z ]*[a-z]")), field.line));
    field.line->setText(QStringLiteral("Hallo"));
    field.line->setCursorPosition(5);
    // Digits fit neither character class of the pattern, so "Hallo 42" is invalid and the line
    // edit keeps "Hallo".
    DictationDestination destination(field.line);
    EXPECT_FALSE(destination.insert(QStringLiteral(" 42"), field.line));
    EXPECT_EQ(field.line->text(), QStringLiteral("Hallo"));
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
