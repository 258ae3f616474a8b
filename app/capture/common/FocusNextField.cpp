/*
 * Walks Qt's circular focus chain from a widget to the first usable Tab stop; if it comes round
 * without one, the focus stays put.
 */
#include "capture/common/FocusNextField.h"

#include <QWidget>

namespace kavel {

void focusNextField(QWidget& widget)
{
    for (QWidget* next = widget.nextInFocusChain(); next && next != &widget; next = next->nextInFocusChain()) {
        if ((next->focusPolicy() & Qt::TabFocus) && next->isVisible() && next->isEnabled() &&
            next->window() == widget.window()) {
            next->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

} // namespace kavel
