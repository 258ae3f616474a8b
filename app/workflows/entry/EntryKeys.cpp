/*
 * Recognises the key presses that confirm a form, treating Return and keypad Enter alike.
 */
#include "workflows/entry/EntryKeys.h"

#include <QKeyEvent>

namespace kavel {

namespace {

bool isReturn(const QKeyEvent& event)
{
    return event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
}

// Qt marks keypad Enter with KeypadModifier, which would make the exact comparisons below fail if
// it stayed in.
Qt::KeyboardModifiers modifiersOf(const QKeyEvent& event)
{
    return event.modifiers() & ~Qt::KeypadModifier;
}

} // namespace

bool isSubmitKey(const QKeyEvent& event)
{
    const Qt::KeyboardModifiers mods = modifiersOf(event);
    return isReturn(event) && (mods == Qt::NoModifier || mods == Qt::ControlModifier);
}

bool isCommandSubmitKey(const QKeyEvent& event)
{
    return isReturn(event) && modifiersOf(event) == Qt::ControlModifier;
}

} // namespace kavel
