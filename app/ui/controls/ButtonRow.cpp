#include "ui/controls/ButtonRow.h"

#include <QEvent>

#include <algorithm>

namespace kavel {

namespace {

int heightAt(const QWidget& button, int width)
{
    const int h = button.hasHeightForWidth() ? button.heightForWidth(width) : button.sizeHint().height();
    return std::max(h, button.minimumHeight());
}

} // namespace

ButtonRow::ButtonRow(int spacing, QWidget* parent) : QWidget(parent), m_spacing(spacing)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void ButtonRow::addButton(QWidget* button)
{
    button->setParent(this);
    m_buttons.push_back(button);
    if (isVisible())
        button->show();
    updateGeometry();
    arrange(width(), true);
}

std::vector<QWidget*> ButtonRow::shown() const
{
    std::vector<QWidget*> buttons;
    // A button hidden on purpose takes no room; one not yet shown with its row still does.
    std::copy_if(m_buttons.begin(), m_buttons.end(), std::back_inserter(buttons),
                 [](QWidget* button) { return !button->isHidden(); });
    return buttons;
}

bool ButtonRow::fitsSideBySide(int width) const
{
    return sizeHint().width() <= width;
}

int ButtonRow::arrange(int width, bool apply) const
{
    const std::vector<QWidget*> buttons = shown();
    if (fitsSideBySide(width)) {
        int rowHeight = 0;
        for (QWidget* button : buttons)
            rowHeight = std::max(rowHeight, button->sizeHint().height());
        int x = 0;
        for (QWidget* button : buttons) {
            const QSize own = button->sizeHint();
            if (apply)
                button->setGeometry(x, (rowHeight - own.height()) / 2, own.width(), own.height());
            x += own.width() + m_spacing;
        }
        return rowHeight;
    }
    int y = 0;
    for (QWidget* button : buttons) {
        const int w = std::min(button->sizeHint().width(), std::max(1, width));
        const int h = heightAt(*button, w);
        if (apply)
            button->setGeometry(0, y, w, h);
        y += h + m_spacing;
    }
    return buttons.empty() ? 0 : y - m_spacing;
}

QSize ButtonRow::sizeHint() const
{
    int width = 0;
    int height = 0;
    const std::vector<QWidget*> buttons = shown();
    for (QWidget* button : buttons) {
        width += button->sizeHint().width();
        height = std::max(height, button->sizeHint().height());
    }
    if (!buttons.empty())
        width += int(buttons.size() - 1) * m_spacing;
    return {width, height};
}

QSize ButtonRow::minimumSizeHint() const
{
    int width = 0;
    for (QWidget* button : shown())
        width = std::max(width, button->minimumSizeHint().width());
    return {width, heightForWidth(width)};
}

int ButtonRow::heightForWidth(int width) const
{
    return arrange(width, false);
}

void ButtonRow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    arrange(width(), true);
}

bool ButtonRow::event(QEvent* event)
{
    // A button whose text changes asks the row to lay out again.
    if (event->type() == QEvent::LayoutRequest) {
        updateGeometry();
        arrange(width(), true);
    }
    return QWidget::event(event);
}

} // namespace kavel
