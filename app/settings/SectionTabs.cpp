#include "settings/SectionTabs.h"

#include "ui/controls/ControlAccessibility.h"
#include "ui/controls/KavelButton.h"

#include <QHBoxLayout>

namespace kavel {

SectionTabs::SectionTabs(std::vector<Tab> tabs, bool selection, std::function<void(bool)> choose, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("sectionTabs"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(28, 20, 28, 4);
    row->setSpacing(8);
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        const bool value = i == 1;
        auto* button = new KavelButton(QString(), false, this);
        button->setObjectName(tabs[i].identifier);
        followLanguage(button, [button, title = tabs[i].title] { button->setText(title()); });
        connect(button, &KavelButton::clicked, this, [choose, value] { choose(value); });
        row->addWidget(button);
        m_buttons.push_back(button);
    }
    row->addStretch(1);
    setSelection(selection);
}

void SectionTabs::setSelection(bool selection)
{
    for (std::size_t i = 0; i < m_buttons.size(); ++i) {
        m_buttons[i]->setProminent((i == 1) == selection);
        setTabSelected(m_buttons[i], (i == 1) == selection);
    }
}

} // namespace kavel
