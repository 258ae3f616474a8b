#include "distribution/CardFrame.h"

#include "ui/palette/Palette.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace kavel {

CardFrame::CardFrame(CardLook look, QWidget* parent)
    : QWidget(parent), m_look(look)
{
}

void CardFrame::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const AppearanceLook look = lookOf(*this);
    const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QBrush brush(m_look.fill.resolve(look, m_look.fillOpacity));
    if (m_look.gradientTo) {
        QLinearGradient gradient(area.topLeft(), area.topRight());
        gradient.setColorAt(0, m_look.fill.resolve(look, m_look.fillOpacity));
        gradient.setColorAt(1, m_look.gradientTo->resolve(look, m_look.gradientOpacity));
        brush = QBrush(gradient);
    }
    p.setPen(m_look.outline ? QPen(m_look.outline->resolve(look, m_look.outlineOpacity), 1) : QPen(Qt::NoPen));
    p.setBrush(brush);
    if (m_look.radius > 0)
        p.drawRoundedRect(area, m_look.radius, m_look.radius);
    else
        p.drawRect(m_look.outline ? area : QRectF(rect()));
    if (m_look.hairlineBelow)
        p.fillRect(QRect(0, height() - 1, width(), 1), Palette::line.resolve(look));
}

} // namespace kavel
