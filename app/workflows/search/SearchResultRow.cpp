#include "workflows/search/SearchResultRow.h"

#include "ui/palette/Palette.h"

#include <QAccessible>
#include <QLayout>
#include <QPainter>

namespace kavel {

SearchResultRow::SearchResultRow(QWidget* parent) : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::NoFocus);
}

void SearchResultRow::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    update();
}

QSize SearchResultRow::sizeHint() const
{
    return layout() ? layout()->sizeHint() : QSize(100, 40);
}

void SearchResultRow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double width = m_selected ? 1.5 : 1;
    const QRectF r = QRectF(rect()).adjusted(width / 2, width / 2, -width / 2, -width / 2);
    if (m_selected) {
        p.setBrush(Palette::kavelDeep.resolve(lookOf(*this), 0.13));
        p.setPen(QPen(Palette::kavelDeep.resolve(*this), width));
    } else {
        p.setBrush(Palette::input.resolve(*this));
        p.setPen(QPen(Palette::line.resolve(*this), width));
    }
    p.drawRoundedRect(r, 10, 10);
}

} // namespace kavel
