#include "ui/controls/RetiredWidget.h"

#include <QWidget>

namespace kavel {

void retire(QWidget* widget)
{
    if (!widget)
        return;
    widget->hide();
    widget->setObjectName(QString());
    for (QObject* child : widget->findChildren<QObject*>())
        child->setObjectName(QString());
    widget->deleteLater();
}

} // namespace kavel
