/*
 * Builds a push button styled as a link, owned by its parent; the caller supplies its text and its
 * click handler.
 */
#include "dictation/DictationLink.h"

#include <QPushButton>

namespace kavel {

QPushButton* dictationLink(QWidget* parent, const QString& name)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    QFont font = button->font();
    font.setPixelSize(11);
    font.setUnderline(true);
    button->setFont(font);
    return button;
}

} // namespace kavel
