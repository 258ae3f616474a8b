#include "ui/controls/ButtonKeys.h"

#include <QAbstractButton>
#include <QKeyEvent>

namespace kavel {

bool clickOnReturn(QAbstractButton& button, const QKeyEvent& event)
{
    const bool returnKey = event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
    if (!returnKey || (event.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || event.isAutoRepeat())
        return false;
    if (button.isEnabled())
        button.click();
    return true;
}

} // namespace kavel
