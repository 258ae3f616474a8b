#include "companion/window/CompanionWindow.h"

#include "foundation/l10n/AppLocalization.h"

#include <QVBoxLayout>

namespace kavel {

CompanionWindow::CompanionWindow(CompanionController& controller, CompanionView::Services services, QWidget* parent)
    : QWidget(parent, Qt::Window), m_view(new CompanionView(controller, std::move(services), this))
{
    setObjectName(QStringLiteral("companionWindow"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    resize(390, 680);
    retitle();
    // Not a new showing: that would switch the desktop figure back on, make a draft and take
    // the focus from wherever the user changed the language.
    connect(&AppLocalization::shared(), &AppLocalization::languageChanged, this, &CompanionWindow::retitle);
}

void CompanionWindow::retitle()
{
    setWindowTitle(l10n(u"Kavelys Zuhause"));
}

} // namespace kavel
