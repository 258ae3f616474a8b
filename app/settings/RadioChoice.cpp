#include "settings/RadioChoice.h"
#include "ui/controls/ButtonText.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace kavel {

RadioChoice::RadioChoice(QWidget* parent) : QWidget(parent), m_group(new QButtonGroup(this))
{
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(6);
    connect(m_group, &QButtonGroup::idClicked, this, [this](int id) {
        // A click on the option already chosen is no new choice: the owner is not asked again.
        if (id < 0 || id >= int(m_options.size()) || m_options[std::size_t(id)].value == m_selected)
            return;
        Q_EMIT chosen(m_options[std::size_t(id)].value);
        // A choice the owner did not take shows the old selection again.
        showSelection();
    });
}

void RadioChoice::setOptions(std::vector<Option> options, const QString& selected)
{
    m_selected = selected;
    if (options != m_options) {
        // New options make new buttons: the keyboard focus stays on the same value's button (else
        // the selected one) instead of leaving the group with the button it was on.
        std::optional<QString> focused;
        QAbstractButton* focusedButton = nullptr;
        for (std::size_t i = 0; i < m_options.size(); ++i)
            if (QAbstractButton* button = m_group->button(int(i)); button && button->hasFocus()) {
                focused = m_options[i].value;
                focusedButton = button;
            }
        const bool refocuses = focused && std::any_of(options.begin(), options.end(), [&](const Option& option) {
            return option.value == *focused || option.value == selected;
        });
        // Hiding the focused button would let Qt hand the focus to the next widget, and a scroll
        // area around the group would scroll to that one; the focus comes back to a new button.
        if (refocuses)
            focusedButton->clearFocus();
        m_options = std::move(options);
        rebuild();
        if (focused) {
            QAbstractButton* target = nullptr;
            for (std::size_t i = 0; i < m_options.size(); ++i)
                if (m_options[i].value == *focused || (!target && m_options[i].value == m_selected))
                    target = m_group->button(int(i));
            if (target) {
                // A button added to a shown group shows only on the next turn of the event loop.
                target->show();
                target->setFocus(Qt::OtherFocusReason);
            }
        }
    }
    showSelection();
}

void RadioChoice::rebuild()
{
    for (QAbstractButton* button : m_group->buttons()) {
        m_group->removeButton(button);
        m_column->removeWidget(button);
        button->hide();
        button->deleteLater();
    }
    for (std::size_t i = 0; i < m_options.size(); ++i) {
        auto* button = new QRadioButton(buttonText(m_options[i].label), this);
        button->setObjectName(objectName() + QStringLiteral("-") + m_options[i].value);
        m_group->addButton(button, int(i));
        m_column->addWidget(button);
    }
}

void RadioChoice::showSelection()
{
    const QSignalBlocker blocker(m_group);
    // An exclusive group would keep one button checked when none stands for the value.
    m_group->setExclusive(false);
    for (std::size_t i = 0; i < m_options.size(); ++i) {
        QAbstractButton* button = m_group->button(int(i));
        const QSignalBlocker buttonBlocker(button);
        button->setChecked(m_options[i].value == m_selected);
    }
    m_group->setExclusive(true);
}

} // namespace kavel
