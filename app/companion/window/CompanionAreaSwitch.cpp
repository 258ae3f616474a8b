/*
 * Draws a row of three checkable buttons and passes a click on to the controller as an area
 * number. The checked button and the enabled state are read from the controller while building, so
 * inputs() names these two values. A compact window gets no row.
 */
#include "companion/window/CompanionAreaSwitch.h"

#include "companion/controller/CompanionController.h"
#include "companion/window/CompanionControls.h"
#include "foundation/l10n/AppLocalization.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace kavel {

using CompanionControls::flag;

CompanionAreaSwitch::CompanionAreaSwitch(CompanionController& controller, QWidget* parent)
    : CompanionSection(parent), m_controller(controller)
{
}

QString CompanionAreaSwitch::inputs() const
{
    // The same test as in build(): without a row there is nothing to describe.
    if (m_controller.compact())
        return {};
    return key({QString::number(m_controller.area()), flag(m_controller.navigationLocked())});
}

bool CompanionAreaSwitch::build(QWidget& content)
{
    if (m_controller.compact())
        return false;
    auto* outer = new QVBoxLayout(&content);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* host = new QWidget(&content);
    host->setObjectName(QStringLiteral("companionAreas"));
    host->setAccessibleName(l10n(u"Zeitraum"));
    auto* layout = new QHBoxLayout(host);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(0);
    const QString names[] = {l10n(u"Davor"), l10n(u"Jetzt"), l10n(u"Danach")};
    // The position in `names` is the area number itself: 0 for "Davor", 1 for "Jetzt", 2 for
    // "Danach". Reordering the texts alone would change what a click selects.
    for (int area = 0; area < 3; ++area) {
        auto* button = new QPushButton(names[area], host);
        button->setObjectName(QStringLiteral("companionArea%1").arg(area));
        button->setCheckable(true);
        button->setChecked(m_controller.area() == area);
        connect(button, &QPushButton::clicked, this, [this, area] { m_controller.setArea(area); });
        layout->addWidget(button, 1);
    }
    host->setEnabled(!m_controller.navigationLocked());
    outer->addWidget(host);
    return true;
}

} // namespace kavel
