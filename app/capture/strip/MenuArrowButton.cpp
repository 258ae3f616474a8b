#include "capture/strip/MenuArrowButton.h"

#include <QStyleOptionToolButton>
#include <QStylePainter>

namespace kavel {

namespace {

constexpr int arrowSize = 8;
constexpr int arrowGap = 4;
// Inside the frame, before the text and after the arrow.
constexpr int padding = 6;

} // namespace

MenuArrowButton::MenuArrowButton(QWidget* parent) : QToolButton(parent)
{
    setPopupMode(QToolButton::InstantPopup);
}

int MenuArrowButton::arrowRoom() const
{
    return arrowGap + arrowSize + padding;
}

QSize MenuArrowButton::sizeHint() const
{
    QStyleOptionToolButton option;
    initStyleOption(&option);
    // The text's own room, without the corner the style keeps for its arrow.
    option.features &= ~QStyleOptionToolButton::HasMenu;
    const QSize text = fontMetrics().size(Qt::TextShowMnemonic, this->text());
    const QSize room = style()->sizeFromContents(QStyle::CT_ToolButton, &option, text, this);
    return {room.width() + padding + arrowRoom(), room.height()};
}

void MenuArrowButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    option.features &= ~QStyleOptionToolButton::HasMenu;
    // The frame over the whole button, the text in the room left of the arrow.
    const QString text = option.text;
    option.text.clear();
    painter.drawComplexControl(QStyle::CC_ToolButton, option);
    QStyleOptionToolButton label = option;
    label.text = text;
    label.rect = option.rect.adjusted(padding, 0, -arrowRoom(), 0);
    painter.drawControl(QStyle::CE_ToolButtonLabel, label);
    QStyleOption arrow = option;
    arrow.rect = QRect(option.rect.right() - padding - arrowSize, option.rect.center().y() - arrowSize / 2 + 1,
                       arrowSize, arrowSize);
    painter.drawPrimitive(QStyle::PE_IndicatorArrowDown, arrow);
}

} // namespace kavel
