#include "distribution/CardFrame.h"

#include "ui/controls/ShadowImage.h"
#include "ui/palette/Palette.h"

#include <QEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace kavel {

namespace {

void collectShadowed(const QWidget& widget, std::vector<const CardFrame*>& cards)
{
    for (QObject* child : widget.children()) {
        const auto* w = qobject_cast<const QWidget*>(child);
        if (!w || w->isHidden() || w->isWindow())
            continue;
        if (const auto* card = qobject_cast<const CardFrame*>(w)) {
            if (card->look().shadow)
                cards.push_back(card);
        }
        // A nested surface draws its own cards' shadows.
        if (!qobject_cast<const CardSurface*>(w))
            collectShadowed(*w, cards);
    }
}

CardSurface* surfaceOf(const QWidget& widget)
{
    for (QWidget* w = widget.parentWidget(); w; w = w->parentWidget()) {
        if (auto* surface = qobject_cast<CardSurface*>(w))
            return surface;
        if (w->isWindow())
            return nullptr;
    }
    return nullptr;
}

} // namespace

std::vector<const CardFrame*> CardSurface::shadowedCards() const
{
    std::vector<const CardFrame*> cards;
    collectShadowed(*this, cards);
    return cards;
}

void CardSurface::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paintShadows(p);
}

void CardSurface::paintShadows(QPainter& painter) const
{
    for (const CardFrame* card : shadowedCards()) {
        const QPointF origin = card->mapTo(this, QPoint(0, 0));
        if (card->shadowRect().translated(origin).intersects(QRectF(rect())))
            card->paintShadow(painter, origin);
    }
}

CardFrame::CardFrame(CardLook look, QWidget* parent)
    : CardSurface(parent), m_look(look)
{
}

QRectF CardFrame::shadowRect() const
{
    if (!m_look.shadow)
        return {};
    const double r = m_look.shadow->radius;
    return QRectF(rect()).adjusted(-r, -r, r, r).translated(0, m_look.shadow->offsetY);
}

const QImage& CardFrame::shadowOf(QSize shape) const
{
    const QColor color = m_look.shadow->color.resolve(lookOf(*this), m_look.shadow->opacity);
    const double ratio = devicePixelRatioF();
    // Made again only for another shape, look or screen.
    if (m_shadow.isNull() || m_shadowColor != color.rgba() || m_shadow.devicePixelRatio() != ratio || m_shadowSize != shape) {
        m_shadow = shadowImage(QSizeF(shape), m_look.radius, m_look.shadow->radius, color, ratio);
        m_shadowColor = color.rgba();
        m_shadowSize = shape;
    }
    return m_shadow;
}

void CardFrame::paintShadow(QPainter& painter, QPointF origin) const
{
    if (!m_look.shadow)
        return;
    const double r = m_look.shadow->radius;
    const QRectF target = shadowRect().translated(origin);
    // Beyond the corners and the blur's reach an edge's shadow is the same all along it, so the
    // shape at its least size serves with its middle row and column stretched.
    const int core = int(std::ceil(m_look.radius + 2 * r));
    const int least = 2 * core + 1;
    if (width() <= least || height() <= least) {
        painter.drawImage(target.topLeft(), shadowOf(size()));
        return;
    }
    const QImage& patch = shadowOf(QSize(least, least));
    const double ratio = patch.devicePixelRatio();
    // Logical lines of the patch and the target: the leading part, the middle line, the trailing part.
    const double lead = core + r;
    const double side = least + 2 * r;
    const double from[] = {0, lead, lead + 1, side};
    const double xs[] = {target.left(), target.left() + lead, target.right() - (side - lead - 1), target.right()};
    const double ys[] = {target.top(), target.top() + lead, target.bottom() - (side - lead - 1), target.bottom()};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const QRectF source(from[column] * ratio, from[row] * ratio, (from[column + 1] - from[column]) * ratio,
                                (from[row + 1] - from[row]) * ratio);
            painter.drawImage(QRectF(xs[column], ys[row], xs[column + 1] - xs[column], ys[row + 1] - ys[row]), patch,
                              source);
        }
    }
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
    paintShadows(p);
}

void CardFrame::updateSurface()
{
    // The shadow reaches past the card, where the card's own repaint does not.
    if (!m_look.shadow)
        return;
    if (CardSurface* surface = surfaceOf(*this))
        surface->update();
}

bool CardFrame::event(QEvent* event)
{
    const bool handled = CardSurface::event(event);
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        updateSurface();
        break;
    default:
        break;
    }
    return handled;
}

} // namespace kavel
