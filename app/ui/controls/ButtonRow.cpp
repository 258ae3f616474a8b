#include "ui/controls/ButtonRow.h"

#include "ui/controls/AdaptiveLayout.h"

namespace kavel {

ButtonRow::ButtonRow(int spacing, QWidget* parent) : QWidget(parent), m_layout(new AdaptiveLayout(spacing, this))
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void ButtonRow::addButton(QWidget* button)
{
    button->setParent(this);
    m_buttons.push_back(button);
    m_layout->addItem(new QWidgetItem(button));
    if (isVisible())
        button->show();
    updateGeometry();
    // Placed at once, as a caller reading the row's geometry next expects.
    m_layout->activate();
}

bool ButtonRow::fitsSideBySide(int width) const
{
    return m_layout->fitsSideBySide(width);
}

QSize ButtonRow::sizeHint() const
{
    return m_layout->sizeHint();
}

QSize ButtonRow::minimumSizeHint() const
{
    return m_layout->minimumSize();
}

int ButtonRow::heightForWidth(int width) const
{
    return m_layout->heightForWidth(width);
}

} // namespace kavel
