// The card's look: its body, accent bar, grips, texts and the lift's shadow.
#include "timeline/day/TimeBlockView.h"

#include "foundation/core/Unicode.h"
#include "foundation/l10n/AppLocalization.h"
#include "timeline/day/TimeBlockCardMetrics.h"
#include "ui/controls/SystemFont.h"
#include "ui/palette/BlockStatusView.h"
#include "ui/palette/Palette.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>

#include <cmath>

namespace kavel {

namespace {

using namespace TimeBlockCardMetrics;

// Scales the alpha the colour already has instead of replacing it, so a translucent colour keeps
// its proportion: alpha 0.5 at opacity 0.12 becomes 0.06.
QColor withOpacity(QColor c, double opacity)
{
    c.setAlphaF(c.alphaF() * opacity);
    return c;
}

// Interpolates each channel, alpha included, along a straight line: t = 0 gives `from`, t = 1
// gives `to`. Nothing clamps t, so callers keep it within 0 to 1.
QColor mixed(const QColor& from, const QColor& to, double t)
{
    const auto mix = [t](double a, double b) { return a + (b - a) * t; };
    return QColor::fromRgbF(float(mix(from.redF(), to.redF())), float(mix(from.greenF(), to.greenF())),
                            float(mix(from.blueF(), to.blueF())), float(mix(from.alphaF(), to.alphaF())));
}

} // namespace

// Calendar and planned blocks share one fixed colour, while the logged colour is resolved against
// this widget. Pause leaves the switch for the last return, which also gives a kind outside the
// listed cases a colour.
QColor TimeBlockView::accent() const
{
    switch (m_block.kind) {
    case BlockKind::calendar:
    case BlockKind::planned:
        return QColor(91, 129, 109);
    case BlockKind::logged:
        return Palette::kavelDeep.resolve(*this);
    case BlockKind::pause:
        break;
    }
    return QColor(174, 150, 96);
}

// Paints from back to front: cached body, focus ring, move grip, texts, then resize grips on top.
// rows() decides which texts fit, and gripShown governs both kinds of grip. The opacity and the
// lift's scale are set before the first drawing call, so they apply to the whole card alike.
void TimeBlockView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double h = cardHeight();
    const auto r = rows();
    const bool interacting = isInteracting();
    p.setOpacity(interacting ? 0.58 : 1.0);

    // Body and accent bar come from a cached picture: a day of cards repaints on every drag step.
    const bool isSelected = selected();
    if (const double s = scale(); s != 1.0) {
        // Scaled about the card's centre; the lift is small enough to stay inside the card's room.
        const QPointF centre(width() / 2.0, h / 2.0);
        // Painter transforms reach the points in reverse order: the centre moves to the origin,
        // the scale applies, and the centre moves back. Swapping the two translations would shift
        // the card. At the full lift of 1.008 a card 500 wide grows 2 points on each side.
        p.translate(centre);
        p.scale(s, s);
        p.translate(-centre);
    }
    p.drawPixmap(QPointF(0, 0), bodyPixmap(m_selectionLift, interacting));
    if (m_keyboardFocus && hasFocus()) {
        // Keyboard focus is shown as a second ring inside the outline.
        p.setPen(QPen(withOpacity(Palette::ink.resolve(*this), 0.55), 1.2, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(0, 0, width(), h).adjusted(3, 3, -3, -3), 6, 6);
    }
    const QColor accentColor = accent();

    // Move grip: a 2 x 2 grid of dots, shown while the card is in use.
    const bool gripShown = m_hovered || hasFocus() || isSelected || interacting;
    if (gripShown) {
        const QRectF handle = moveHandleRect();
        if (m_moveHandleHovered || m_moving) {
            p.setPen(Qt::NoPen);
            p.setBrush(withOpacity(accentColor, 0.12));
            p.drawRoundedRect(handle, handle.width() / 2, handle.width() / 2);
        }
        const double dot = handle.height() < 26 ? 2.6 : 3.2;
        // The gap runs from centre to centre, so 1.6 points stay clear between dots. A handle 26
        // high gets dots of 3.2 at a gap of 4.8, a grid 8 points across.
        const double gap = dot + 1.6;
        p.setPen(Qt::NoPen);
        p.setBrush(withOpacity(accentColor, m_moveHandleHovered || isSelected || m_moving ? 0.95 : 0.48));
        const QPointF c = handle.center();
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 2; ++j)
                p.drawEllipse(QRectF(c.x() - gap / 2 + i * gap - dot / 2, c.y() - gap / 2 + j * gap - dot / 2, dot, dot));
    }

    // Title.
    const QFont title = systemFont(r.titleSize, QFont::DemiBold);
    const QFontMetricsF titleMetrics(title);
    const double titleLine = titleMetrics.height();
    const double titleTop = r.topAligned ? r.topPadding : (h - titleLine) / 2;
    const double statusRoom = m_status->isVisible() ? m_status->width() + 6 : 0;
    // The visible status control takes its width and 6 points from the title's row. The floor at 0
    // keeps a negative width out of the eliding and the rectangle below.
    const double titleWidth = std::max(0.0, titleRowWidth() - statusRoom);
    p.setFont(title);
    p.setPen(Palette::ink.resolve(*this));
    const QRectF titleRect(contentLeft, titleTop, titleWidth, titleLine);
    // The time rectangles below start at contentLeft yet are a full card wide, so they run past
    // the right edge; this clip cuts their text at the card.
    p.setClipRect(QRectF(0, 0, width(), h));
    p.drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter,
               unicode::isolated(titleMetrics.elidedText(drawnTitleText(), Qt::ElideRight, titleWidth)));

    // Time, below the title or beside it on a low wide card.
    const QFont time = timeFont();
    const QFontMetricsF timeMetrics(time);
    p.setFont(time);
    p.setPen(Palette::muted.resolve(*this));
    if (r.timeRow) {
        const double y = titleTop + titleLine + 2;
        const QString text = timeText();
        p.drawText(QRectF(contentLeft, y, width(), timeMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter, text);
        if (r.calendarWord) {
            p.setFont(systemFont(11));
            // The word starts 8 points after the time, measured with the time's own metrics
            // although the font is already the smaller one. Sharing the row's height keeps both
            // texts centred on one line.
            p.drawText(QRectF(contentLeft + timeMetrics.horizontalAdvance(text) + 8, y, width(), timeMetrics.height()),
                       Qt::AlignLeft | Qt::AlignVCenter, l10n(u"Calendar"));
        }
    } else if (r.timeBeside) {
        const QString text = timeText();
        const double w = timeMetrics.horizontalAdvance(text);
        p.drawText(QRectF(width() - horizontalPadding - w, (h - timeMetrics.height()) / 2, w + 1, timeMetrics.height()),
                   Qt::AlignLeft | Qt::AlignVCenter, text);
    }
    // The grips' halos are 12 high and centred 2 points inside each edge, so they span -4 to 8 and
    // h - 8 to h + 4; the text clip would cut them at the card's edges.
    p.setClipping(false);

    // Resize grips.
    if (gripShown) {
        for (ResizeEdge edge : {ResizeEdge::top, ResizeEdge::bottom}) {
            const double centerY = edge == ResizeEdge::top ? 2 : h - 2;
            const bool hot = m_hoveredResizeEdge == edge;
            const QPointF c(width() / 2.0, centerY);
            p.setPen(Qt::NoPen);
            p.setBrush(withOpacity(accentColor, hot ? 0.13 : 0.045));
            p.drawRoundedRect(QRectF(c.x() - 32, c.y() - 6, 64, 12), 6, 6);
            const double w = hot ? 46 : 38;
            const double t = hot ? 4 : 3;
            // A hovered or dragged edge is fully opaque. Size follows hovering alone, so an edge
            // still being dragged after the pointer has left it is thin but opaque.
            const double opacity = hot || m_activeResizeEdge == edge ? 1.0 : (m_hovered || isSelected ? 0.72 : 0.38);
            p.setBrush(withOpacity(accentColor, opacity));
            p.drawRoundedRect(QRectF(c.x() - w / 2, c.y() - t / 2, w, t), t / 2, t / 2);
        }
    }
}

// The key must name whatever changes the picture: size, pixel ratio, the three colours and the
// outline width. Selection enters through the outline's colour and width. A new input to the
// drawing that is missing from the key would bring back a stale picture. Cards that look alike
// share one entry.
QPixmap TimeBlockView::bodyPixmap(double selection, bool interacting) const
{
    const double h = cardHeight();
    const PaletteColor fill = m_block.kind == BlockKind::logged ? Palette::logged
                              : m_block.kind == BlockKind::pause ? Palette::pause
                                                                 : Palette::calendar;
    const QColor fillColor = fill.resolve(*this);
    const QColor outlineColor =
        mixed(Palette::calendarBorder.resolve(*this), Palette::kavelDeep.resolve(*this), selection);
    const QColor accentColor = accent();
    // Selection widens the outline gradually, 1.4 at a lift of 0.5, while an interaction takes the
    // full 1.8 at once.
    const double outline = interacting ? 1.8 : 1.0 + 0.8 * selection;
    const qreal ratio = devicePixelRatioF();
    const QString key = QStringLiteral("kavel-card-%1x%2@%3-%4-%5-%6-%7")
                            .arg(width())
                            .arg(h)
                            .arg(ratio)
                            .arg(fillColor.rgba())
                            .arg(outlineColor.rgba())
                            .arg(accentColor.rgba())
                            .arg(outline);
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    // The height is rounded up to whole points before scaling, so a fractional last row still
    // fits: 40.3 points at ratio 2 become 82 pixels. Setting the ratio lets the painter below work
    // in points.
    pixmap = QPixmap(QSize(width(), int(std::ceil(h))) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    // A new pixmap's content is undefined, and the corners outside the rounded shape are never
    // painted.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The outline as the outer shape and the fill inset by its width: two fills, no stroking.
    const QRectF outer(0, 0, width(), h);
    p.setPen(Qt::NoPen);
    p.setBrush(outlineColor);
    p.drawRoundedRect(outer, 8, 8);
    p.setBrush(fillColor);
    // The radius shrinks with the inset so that both curves share a centre and the outline keeps
    // its width around the corners.
    p.drawRoundedRect(outer.adjusted(outline, outline, -outline, -outline), 8 - outline, 8 - outline);
    // The bar stands 5 points in from top and bottom: a card 18 high gets a bar of 8, and at 12 or
    // less no more than 2 would remain.
    if (h > 12) {
        p.setBrush(accentColor);
        p.drawRoundedRect(QRectF(3, 5, 4, h - 10), 2, 2);
    }
    // The painter ends first because a QPixmap copied while being painted on is duplicated rather
    // than shared.
    p.end();
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

// Each value moves in a straight line with m_moveLift: a hovered card at half lift has opacity
// 0.125, radius 7.5 and offset 3.5.
TimeBlockView::Shadow TimeBlockView::shadow() const
{
    // The hover shadow (or none) grows into the move shadow as the card lifts.
    const Shadow rest = m_hovered ? Shadow{0.07, 5, 2} : Shadow{};
    const Shadow lifted{0.18, 10, 5};
    const auto mix = [this](double a, double b) { return a + (b - a) * m_moveLift; };
    return {mix(rest.opacity, lifted.opacity), mix(rest.radius, lifted.radius), mix(rest.offsetY, lifted.offsetY)};
}

// Exactly 1.0 without lift, which lets paintEvent skip the transform.
double TimeBlockView::scale() const
{
    return 1.0 + 0.008 * m_moveLift;
}

// The rectangle is in the parent's coordinates, since it starts from pos(). At full lift it
// reaches 5 points above the card, 15 below and 10 to each side.
QRectF TimeBlockView::shadowBounds() const
{
    const Shadow s = shadow();
    if (s.opacity <= 0 || !isVisible())
        return {};
    const QRectF card(pos(), QSizeF(width(), cardHeight()));
    return card.translated(0, s.offsetY).adjusted(-s.radius, -s.radius, s.radius, s.radius);
}

} // namespace kavel
