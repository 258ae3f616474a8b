#include "ui/controls/WorklogTextField.h"

#include "ui/controls/SystemFont.h"

#include <QEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>

namespace kavel {

WorklogTextField::FocusTextField* WorklogTextField::makeView(QWidget* parent) const
{
    auto* field = new FocusTextField(parent);
    field->setCoordinator(new Coordinator(text, onSubmit, onMoveSelection, field));
    // The surrounding view draws the field's chrome: no frame, no fill, no focus ring.
    field->setFrame(false);
    QPalette palette;
    palette.setColor(QPalette::Base, Qt::transparent);
    field->setPalette(palette);
    field->setAttribute(Qt::WA_MacShowFocusRect, false);
    // Stretches to the width it is given and gives way first when space is short.
    field->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    field->setMinimumWidth(0);
    field->setText(text.get ? text.get() : QString());
    field->setAutofocus(autofocus);
    field->setObjectName(identifier);
    updateView(*field);
    field->movedToWindow();
    return field;
}

void WorklogTextField::updateView(FocusTextField& field) const
{
    if (!field.isEnabled() && field.isBeingEdited())
        field.clearFocus();
    if (Coordinator* coordinator = field.coordinator())
        coordinator->replace(text, onSubmit, onMoveSelection);
    // While the user types, the model never overwrites the field.
    if (!field.isBeingEdited() && text.get) {
        const QString bound = text.get();
        if (field.text() != bound)
            field.setText(bound);
    }
    if (field.placeholderText() != placeholder)
        field.setPlaceholderText(placeholder);
    const QString name = accessibleName.isEmpty() ? placeholder : accessibleName;
    if (field.accessibleName() != name)
        field.setAccessibleName(name);
    const QFont font = systemFont(fontSize, QFont::DemiBold);
    if (field.font() != font)
        field.setFont(font);
}

WorklogTextField::Coordinator::Coordinator(TextBinding binding, std::function<void()> submit,
                                           std::function<void(int)> moveSelection, QObject* parent)
    : QObject(parent), m_text(std::move(binding)), m_onSubmit(std::move(submit)),
      m_onMoveSelection(std::move(moveSelection))
{
}

void WorklogTextField::Coordinator::replace(TextBinding binding, std::function<void()> submit,
                                            std::function<void(int)> moveSelection)
{
    m_text = std::move(binding);
    m_onSubmit = std::move(submit);
    m_onMoveSelection = std::move(moveSelection);
}

void WorklogTextField::Coordinator::textDidChange(const FocusTextField& field)
{
    if (m_text.set)
        m_text.set(field.text());
}

void WorklogTextField::Coordinator::textDidEndEditing(const FocusTextField& field)
{
    if (m_text.set)
        m_text.set(field.text());
}

WorklogTextField::Coordinator::Command WorklogTextField::Coordinator::commandFor(const QKeyEvent& event)
{
    const Qt::KeyboardModifiers mods = event.modifiers() & ~Qt::KeypadModifier;
    switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Shift-Return is a plain newline too; with Ctrl, Alt or Meta it is another command.
        return (mods & ~Qt::ShiftModifier) == Qt::NoModifier ? Command::insertNewline : Command::other;
    case Qt::Key_Up: return mods == Qt::NoModifier ? Command::moveUp : Command::other;
    case Qt::Key_Down: return mods == Qt::NoModifier ? Command::moveDown : Command::other;
    default: return Command::other;
    }
}

bool WorklogTextField::Coordinator::doCommand(FocusTextField& field, Command command)
{
    // The composition owns every key until it is committed.
    if (field.isComposing())
        return false;
    if (m_onMoveSelection && (command == Command::moveUp || command == Command::moveDown)) {
        m_onMoveSelection(command == Command::moveUp ? -1 : 1);
        return true;
    }
    if (command == Command::insertNewline) {
        // The model first, so that the action sees the text as typed.
        if (m_text.set)
            m_text.set(field.text());
        if (m_onSubmit)
            m_onSubmit();
        return true;
    }
    return false;
}

WorklogTextField::FocusTextField::FocusTextField(QWidget* parent)
    : QLineEdit(parent)
{
    // No completion of our own; QLineEdit does no spelling correction or text replacement, and
    // its undo is always on.
    connect(this, &QLineEdit::textEdited, this, [this] {
        if (m_coordinator)
            m_coordinator->textDidChange(*this);
    });
}

bool WorklogTextField::FocusTextField::isBeingEdited() const
{
    const QWidget* top = window();
    return hasFocus() || (top && top != this && top->focusWidget() == this);
}

void WorklogTextField::FocusTextField::movedToWindow()
{
    if (!m_autofocus || m_requested || window() == this)
        return;
    // Asked once per field: a later move to another window does not ask again.
    m_requested = true;
    QMetaObject::invokeMethod(this, [this] { takeFocus(); }, Qt::QueuedConnection);
}

void WorklogTextField::FocusTextField::takeFocus()
{
    if (!isEnabled() || window() == this)
        return;
    // Hidden by someone, itself or a view around it. A window not shown yet is not hidden: the
    // field then gets the focus when the window appears.
    for (const QWidget* w = this; w && !w->isWindow(); w = w->parentWidget()) {
        if (w->isHidden() && w->testAttribute(Qt::WA_WState_ExplicitShowHide))
            return;
    }
    setFocus(Qt::OtherFocusReason);
    selectAll();
}

bool WorklogTextField::FocusTextField::event(QEvent* event)
{
    const bool handled = QLineEdit::event(event);
    if (event->type() == QEvent::ParentChange)
        movedToWindow();
    return handled;
}

void WorklogTextField::FocusTextField::keyPressEvent(QKeyEvent* event)
{
    if (m_coordinator && m_coordinator->doCommand(*this, Coordinator::commandFor(*event))) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void WorklogTextField::FocusTextField::inputMethodEvent(QInputMethodEvent* event)
{
    m_composing = !event->preeditString().isEmpty();
    QLineEdit::inputMethodEvent(event);
}

void WorklogTextField::FocusTextField::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // Leaving the field commits a composition.
    m_composing = false;
    if (m_coordinator)
        m_coordinator->textDidEndEditing(*this);
}

void WorklogTextField::FocusTextField::changeEvent(QEvent* event)
{
    QLineEdit::changeEvent(event);
    // Disabled while being edited: the edit ends and no other control takes the focus.
    if (event->type() == QEvent::EnabledChange && !isEnabled() && isBeingEdited())
        clearFocus();
}

} // namespace kavel
