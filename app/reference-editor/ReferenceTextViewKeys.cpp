// The keys of the reference text view: its own undo hook, the suggestion and submit keys, the
// bullet lists of the companion's note, Tab as focus movement, and line breaks.
#include "reference-editor/ReferenceTextView.h"

#include "ui/controls/FieldEndRoom.h"

#include <QKeyEvent>
#include <QTextBlock>

namespace kavel {

namespace {

constexpr Qt::KeyboardModifiers modifierKeys =
    Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

bool isReturn(const QKeyEvent& event)
{
    return event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
}

bool isCommandUndo(const QKeyEvent& event)
{
    return event.key() == Qt::Key_Z && (event.modifiers() & modifierKeys) == Qt::ControlModifier;
}

// Without the spaces and tabs at either end.
QStringView trimSpaces(QStringView text)
{
    while (!text.isEmpty() && (text.front() == u' ' || text.front() == u'\t'))
        text = text.sliced(1);
    while (!text.isEmpty() && (text.back() == u' ' || text.back() == u'\t'))
        text.chop(1);
    return text;
}

bool isArrow(const QKeyEvent& event)
{
    return event.key() == Qt::Key_Left || event.key() == Qt::Key_Right || event.key() == Qt::Key_Up ||
           event.key() == Qt::Key_Down;
}

// The keys the open panel takes, whatever the modifiers.
bool isSuggestionKey(const QKeyEvent& event)
{
    switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Escape:
    case Qt::Key_Up:
    case Qt::Key_Down:
        return true;
    default:
        return false;
    }
}

} // namespace

bool ReferenceTextView::handleSuggestionKey(const QKeyEvent& event)
{
    if (!m_panel || m_composing || !isSuggestionKey(event))
        return false;
    switch (event.key()) {
    case Qt::Key_Escape:
        dismissSuggestions();
        break;
    case Qt::Key_Down:
        m_selectedOption = std::max(0, std::min(m_selectedOption + 1, optionCount() - 1));
        showSuggestions();
        break;
    case Qt::Key_Up:
        m_selectedOption = std::max(0, m_selectedOption - 1);
        showSuggestions();
        break;
    default:
        accept(m_selectedOption);
        break;
    }
    return true;
}

bool ReferenceTextView::handleSubmitKey(const QKeyEvent& event)
{
    if (!isReturn(event) || m_composing)
        return false;
    const bool command = event.modifiers() & Qt::ControlModifier;
    if (!command && !m_singleLine && (!m_submitOnReturn || (event.modifiers() & Qt::ShiftModifier)))
        return false;
    dismissSuggestions();
    // The owner has the text as shown before it acts on it.
    if (changed)
        changed(encoded());
    if (const std::function<void()>& submit = command ? onCommandSubmit : onSubmit)
        submit();
    return true;
}

bool ReferenceTextView::event(QEvent* event)
{
    // Keys this view uses go to it before any shortcut of the window; while an input method
    // composes, every key belongs to the composition.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto& key = static_cast<const QKeyEvent&>(*event);
        const bool submits = isReturn(key) && ((key.modifiers() & Qt::ControlModifier) || m_singleLine ||
                                               (m_submitOnReturn && !(key.modifiers() & Qt::ShiftModifier)));
        if (m_composing || (m_panel && isSuggestionKey(key)) || submits || (onCommandUndo && isCommandUndo(key))) {
            event->accept();
            return true;
        }
    }
    // Where Tab moves the focus, the widget would move it before the key reaches keyPressEvent:
    // with the panel open, Tab takes the name as Return does.
    if (event->type() == QEvent::KeyPress && handleSuggestionKey(static_cast<const QKeyEvent&>(*event))) {
        event->accept();
        return true;
    }
    const bool handled = QTextEdit::event(event);
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)
        requestFocusOnce();
    // A control standing over the view's corner: the lines end before it.
    if (event->type() == QEvent::DynamicPropertyChange)
        setViewportMargins(0, 2, fieldEndRoom(*this), 2);
    return handled;
}

void ReferenceTextView::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & modifierKeys;
    if (onCommandUndo && isCommandUndo(*event)) {
        onCommandUndo();
        event->accept();
        return;
    }
    if (handleSuggestionKey(*event) || handleSubmitKey(*event)) {
        event->accept();
        return;
    }
    if (!m_composing && typesAddedSpace(*event)) {
        event->accept();
        return;
    }
    if (objectName() == u"companionNote" && isReturn(*event) && !m_composing && modifiers == Qt::NoModifier) {
        const QTextCursor c = textCursor();
        const QTextBlock line = document()->findBlock(c.selectionStart());
        if (line.text().startsWith(u"• ")) {
            if (trimSpaces(line.text()) == u"•") {
                // An empty bullet ends the list: the line goes, with its line break.
                const int end = line.position() + line.length() - (line.next().isValid() ? 0 : 1);
                replace(line.position(), end, {});
            } else {
                replace(c.selectionStart(), c.selectionEnd(), {{QStringLiteral("\n• "), std::nullopt}});
            }
            event->accept();
            return;
        }
    }
    // Where Tab is text, as in a document, Ctrl+Tab still leaves.
    if ((m_tabMovesFocus || (modifiers & Qt::ControlModifier)) && !m_composing &&
        (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab)) {
        QWidget::focusNextPrevChild(event->key() == Qt::Key_Tab && !(modifiers & Qt::ShiftModifier));
        event->accept();
        return;
    }
    if (!m_composing && (event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo))) {
        QTextEdit::keyPressEvent(event);
        afterUndoOrRedo();
        return;
    }
    if (!m_composing && event->matches(QKeySequence::Cut)) {
        cutSelection();
        event->accept();
        return;
    }
    if (!m_composing && isReturn(*event) && !isReadOnly()) {
        // A line break is a line feed, also with Shift; the block it starts remembers nothing
        // of the line it was split from.
        QTextCursor c = textCursor();
        c.beginEditBlock();
        c.removeSelectedText();
        c.insertBlock(QTextBlockFormat(), baseAttributes());
        c.endEditBlock();
        setTextCursor(c);
        ensureCursorVisible();
        event->accept();
        return;
    }
    QTextEdit::keyPressEvent(event);
    if (isArrow(*event))
        dismissSuggestions();
}

void ReferenceTextView::afterUndoOrRedo()
{
    // Undo takes back a whole step; the query it may leave before the caret is not reopened.
    dismissSuggestions();
}

} // namespace kavel
