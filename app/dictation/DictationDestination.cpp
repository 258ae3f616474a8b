/*
 * Remembers the field a dictation began in and later writes the transcript there, or refuses. The
 * constructor captures parent, text and selection; insert() first runs matches(), which compares
 * all of that with the field's present state. Line edits and text edits are the two kinds handled,
 * and other widgets fall through to a refusal or an empty value.
 */
#include "dictation/DictationDestination.h"

#include <QLineEdit>
#include <QTextCursor>
#include <QTextEdit>

namespace kavel {

// m_hadOwner is kept beside the weak m_owner because a null pointer alone could mean either no
// parent at capture or a parent destroyed since.
DictationDestination::DictationDestination(QWidget* editor)
    : m_editor(editor)
    , m_owner(editor ? editor->parent() : nullptr)
    , m_hadOwner(editor && editor->parent())
    , m_original(textOf(editor))
    , m_selection(selectionOf(editor))
{
}

bool DictationDestination::accepts(const QWidget* editor)
{
    if (const auto* line = qobject_cast<const QLineEdit*>(editor))
        return line->isEnabled() && !line->isReadOnly() && line->echoMode() == QLineEdit::Normal;
    if (const auto* text = qobject_cast<const QTextEdit*>(editor))
        return text->isEnabled() && !text->isReadOnly();
    return false;
}

QString DictationDestination::textOf(const QWidget* editor)
{
    if (const auto* line = qobject_cast<const QLineEdit*>(editor))
        return line->text();
    if (const auto* text = qobject_cast<const QTextEdit*>(editor))
        return text->toPlainText();
    return {};
}

// A selection is its lower end and its length, whichever way it was drawn: characters 6 to 11 give
// {6, 5}. Without one, the cursor position and 0 mark where to insert.
DictationDestination::Selection DictationDestination::selectionOf(const QWidget* editor)
{
    if (const auto* line = qobject_cast<const QLineEdit*>(editor)) {
        if (line->hasSelectedText())
            return {line->selectionStart(), line->selectionLength()};
        return {line->cursorPosition(), 0};
    }
    if (const auto* text = qobject_cast<const QTextEdit*>(editor)) {
        const QTextCursor cursor = text->textCursor();
        return {cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart()};
    }
    return {};
}

bool DictationDestination::matches(const QWidget* view) const
{
    if (!m_editor || view != m_editor.data() || !accepts(view))
        return false;
    // A released owner reads as none, so a field whose owner went fails as well.
    const QObject* owner = view->parent();
    const bool sameOwner = m_hadOwner ? (m_owner && owner == m_owner.data()) : owner == nullptr;
    return sameOwner && textOf(view) == m_original && selectionOf(view) == m_selection;
}

bool DictationDestination::insert(const QString& transcript, QWidget* view)
{
    if (!matches(view))
        return false;
    // Worked out on a copy before the edit, since replace() changes its string: "Call Tom now"
    // with {5, 3} and "Ann" gives "Call Ann now".
    const QString expected = QString(m_original).replace(m_selection.location, m_selection.length, transcript);
    if (auto* line = qobject_cast<QLineEdit*>(view)) {
        line->setSelection(m_selection.location, m_selection.length);
        if (m_selection.length == 0)
            line->setCursorPosition(m_selection.location);
        line->insert(transcript);
    } else if (auto* text = qobject_cast<QTextEdit*>(view)) {
        QTextCursor cursor = text->textCursor();
        cursor.setPosition(m_selection.location);
        // The anchor stays at the start, so insertText() replaces the range in one step.
        cursor.setPosition(m_selection.location + m_selection.length, QTextCursor::KeepAnchor);
        cursor.insertText(transcript);
        text->setTextCursor(cursor);
    }
    // The field may alter what it takes, for instance by a line edit's length limit; false then
    // comes after the field has changed.
    return textOf(view) == expected;
}

} // namespace kavel
