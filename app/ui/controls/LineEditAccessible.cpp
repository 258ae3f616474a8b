/*
 * Answers accessibility queries about a line edit from the widget's current state and turns text
 * changes into the field's own editing calls. Setting the value, deleting, inserting and replacing
 * all end in edit(), which selects a range and then deletes it or types over it. The methods that
 * hand out content ask readable() first, so characters are given only in the Normal echo mode.
 */
#include "ui/controls/LineEditAccessible.h"

#include <QFontMetrics>
#include <QLineEdit>

namespace kavel {

LineEditAccessible::LineEditAccessible(QLineEdit* field) : QAccessibleWidget(field, QAccessible::EditableText) {}

// The constructor accepts nothing but a QLineEdit, which is what permits the unchecked cast.
QLineEdit* LineEditAccessible::field() const { return static_cast<QLineEdit*>(widget()); }

// PasswordEchoOnEdit counts as unreadable too, even while the field shows the characters being
// typed.
bool LineEditAccessible::readable() const { return field()->echoMode() == QLineEdit::Normal; }

// Each text interface is a base class with its own address inside the object, so the cast to it
// must come before the pointer turns into void*.
void* LineEditAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    if (type == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QString LineEditAccessible::text(QAccessible::Text t) const
{
    switch (t) {
    case QAccessible::Value:
        if (readable())
            return field()->text();
        // Five hidden characters read as five stars; NoEcho reads as empty, just as the field then
        // shows nothing.
        return field()->echoMode() == QLineEdit::NoEcho ? QString() : QString(field()->text().size(), u'*');
    case QAccessible::Name: {
        const QString name = QAccessibleWidget::text(t);
        return name.isEmpty() ? field()->placeholderText() : name;
    }
    default: return QAccessibleWidget::text(t);
    }
}

void LineEditAccessible::setText(QAccessible::Text t, const QString& text)
{
    if (t != QAccessible::Value) {
        QAccessibleWidget::setText(t, text);
        return;
    }
    // The new value replaces everything from 0 to the current length, so an empty string clears
    // the field.
    edit(0, int(field()->text().size()), text);
}

QAccessible::State LineEditAccessible::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    s.readOnly = field()->isReadOnly();
    s.editable = !field()->isReadOnly();
    s.passwordEdit = !readable();
    s.selectableText = true;
    return s;
}

// The end is exclusive: on "hello", 1 to 3 gives "el". mid() cuts off an end past the text, and a
// reversed range gives an empty string.
QString LineEditAccessible::text(int startOffset, int endOffset) const
{
    if (!readable() || startOffset > endOffset)
        return {};
    return field()->text().mid(startOffset, endOffset - startOffset);
}

// An offset of -2 means the cursor. It is replaced by the real position before Qt's default
// implementation, which finds the boundaries from text() and characterCount(), gets to see it.
QString LineEditAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                                             int* endOffset) const
{
    // Both offsets are set to -1, so the caller gets no range along with the empty string.
    if (!readable()) {
        *startOffset = *endOffset = -1;
        return {};
    }
    return QAccessibleTextInterface::textBeforeOffset(offset == -2 ? cursorPosition() : offset, type, startOffset,
                                                      endOffset);
}

// Treats -2 and unreadable fields as textBeforeOffset does.
QString LineEditAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                                            int* endOffset) const
{
    if (!readable()) {
        *startOffset = *endOffset = -1;
        return {};
    }
    return QAccessibleTextInterface::textAfterOffset(offset == -2 ? cursorPosition() : offset, type, startOffset,
                                                     endOffset);
}

QString LineEditAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                                         int* endOffset) const
{
    if (!readable()) {
        *startOffset = *endOffset = -1;
        return {};
    }
    return QAccessibleTextInterface::textAtOffset(offset == -2 ? cursorPosition() : offset, type, startOffset,
                                                  endOffset);
}

// Counts the stored text in every echo mode, so the count fits the cursor and selection offsets,
// which refer to the same text.
int LineEditAccessible::characterCount() const { return int(field()->text().size()); }

int LineEditAccessible::cursorPosition() const { return field()->cursorPosition(); }

void LineEditAccessible::setCursorPosition(int position) { field()->setCursorPosition(position); }

// A line edit has one selection at most, so 0 is the only valid index; another index, or nothing
// selected, gives the empty range 0 to 0.
void LineEditAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = 0;
    if (selectionIndex != 0 || !field()->hasSelectedText())
        return;
    *startOffset = field()->selectionStart();
    *endOffset = field()->selectionEnd();
}

int LineEditAccessible::selectionCount() const { return field()->hasSelectedText() ? 1 : 0; }

// The field cannot hold a second selection, so adding one replaces the first.
void LineEditAccessible::addSelection(int startOffset, int endOffset) { setSelection(0, startOffset, endOffset); }

void LineEditAccessible::removeSelection(int selectionIndex)
{
    if (selectionIndex == 0)
        field()->deselect();
}

void LineEditAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    // QLineEdit takes a start and a length: offsets 2 to 5 become start 2, length 3.
    if (selectionIndex == 0)
        field()->setSelection(startOffset, endOffset - startOffset);
}

// Measures displayText(), so a masked character gets the width of its mask. An offset outside the
// shown text gives an empty rectangle; otherwise the result is in screen coordinates.
QRect LineEditAccessible::characterRect(int offset) const
{
    const QString shown = field()->displayText();
    if (offset < 0 || offset >= shown.size())
        return {};
    // Measured from the start of the text; a field scrolled sideways is not followed.
    const QFontMetrics metrics(field()->font());
    const QRect inside = field()->contentsRect().marginsRemoved(field()->textMargins());
    // The glyph box is centred vertically: a font 16 high in a space of 30 starts 7 below the top.
    const QRect glyph(inside.left() + 2 + metrics.horizontalAdvance(shown.left(offset)),
                      inside.top() + (inside.height() - metrics.height()) / 2,
                      metrics.horizontalAdvance(shown.mid(offset, 1)), metrics.height());
    return QRect(field()->mapToGlobal(glyph.topLeft()), glyph.size());
}

int LineEditAccessible::offsetAtPoint(const QPoint& point) const
{
    return field()->cursorPositionAt(field()->mapFromGlobal(point));
}

// Works through the cursor, which the field keeps in view. The last call decides, so the cursor is
// left at startIndex, and a selection made before is gone.
void LineEditAccessible::scrollToSubstring(int startIndex, int endIndex)
{
    field()->setCursorPosition(endIndex);
    field()->setCursorPosition(startIndex);
}

// One line edit has one format throughout, so there are no attributes to list and the range is
// empty.
QString LineEditAccessible::attributes(int offset, int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = offset;
    return {};
}

void LineEditAccessible::deleteText(int startOffset, int endOffset) { edit(startOffset, endOffset, QString()); }

void LineEditAccessible::insertText(int offset, const QString& text) { edit(offset, offset, text); }

void LineEditAccessible::replaceText(int startOffset, int endOffset, const QString& text)
{
    edit(startOffset, endOffset, text);
}

// Clamps the range to the text, a negative end meaning the end of the text. On "hello", 1 to -1
// covers "ello", while the reversed 3 to 1 collapses to an insertion at 3.
void LineEditAccessible::edit(int startOffset, int endOffset, const QString& text)
{
    QLineEdit* line = field();
    // What the keyboard cannot change, the interface cannot either.
    if (line->isReadOnly() || !line->isEnabled())
        return;
    const int size = int(line->text().size());
    const int start = qBound(0, startOffset, size);
    const int end = endOffset < 0 ? size : qBound(start, endOffset, size);
    // An empty range still has to move the cursor: that also drops an older selection, which
    // insert() would otherwise replace.
    if (end > start)
        line->setSelection(start, end - start);
    else
        line->setCursorPosition(start);
    // The field's own editing: it reports the edit as typed, validates it and keeps it undoable.
    if (text.isEmpty()) {
        // Without a selection del() would remove the character after the cursor, so an empty range
        // must not reach it.
        if (end > start)
            line->del();
    } else {
        line->insert(text);
    }
}

} // namespace kavel
