#include "companion/window/CompanionWindow.h"

#include "foundation/l10n/AppLocalization.h"

#include <QEvent>
#include <QVBoxLayout>

namespace kavel {

CompanionWindow::CompanionWindow(CompanionController& controller, CompanionView::Services services, QWidget* parent)
    : QWidget(parent, Qt::Window), m_view(new CompanionView(controller, std::move(services), this))
{
    setObjectName(QStringLiteral("companionWindow"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    resize(fullSize);
    retitle();
}

void CompanionWindow::retitle()
{
    setWindowTitle(l10n(u"Kavelys Zuhause"));
}

void CompanionWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retitle();
}

} // namespace kavel
