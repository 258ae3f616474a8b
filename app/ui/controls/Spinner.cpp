#include "ui/controls/Spinner.h"

#include <QProgressBar>

namespace kavel {

QProgressBar* spinner(QWidget* parent, QSize size)
{
    auto* bar = new QProgressBar(parent);
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedSize(size);
    return bar;
}

} // namespace kavel
