/*
 * Draws two small cards that tell what a move or a resize would result in. New values come in
 * through setPreview and setSpan, which ignore a repeat, renew the accessible name, fit the widget
 * to its sizeHint where needed and ask for a repaint. Both paint functions lay the cached picture
 * from cardFrame down first and write the texts over it. Each sizeHint adds up the same paddings,
 * gaps and fonts that its paintEvent steps through, so a measure changed in one has to change in
 * the other.
 */
#include "timeline/day/DragFeedbackCards.h"

#include "domain/references/ReferenceCodec.h"
#include "domain/timeline/TimelineLogic.h"
#include "foundation/core/Unicode.h"
#include "foundation/l10n/AppLocalization.h"
#include "ui/controls/SystemFont.h"
#include "ui/palette/Palette.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>

namespace kavel {

namespace {

// Used for measuring as well as for drawing, so the reserved width fits the text that appears.
QString span(std::int64_t start, std::int64_t end)
{
    return TimelineLogic::format(start) + QChar(0x2013) + TimelineLogic::format(end);
}

QColor white(double opacity)
{
    QColor c(Qt::white);
    c.setAlphaF(opacity);
    return c;
}

void dropShadow(QPainter& p, const QRectF& card, double radius, double opacity, double down)
{
    // A few widening translucent outlines stand in for a blurred shadow; cheap to draw each step.
    p.save();
    p.setPen(Qt::NoPen);
    // Resolved for the light look whatever the widget's own look is, so the shadow keeps one
    // colour.
    QColor shade = Palette::current.resolve(AppearanceLook::light);
    // The outlines grow by 6, 4 and 2, and where they overlap their shades add up, so the shadow
    // is darkest close to the card. An opacity of 0.28 gives each of them 0.07.
    for (int i = 3; i >= 1; --i) {
        shade.setAlphaF(opacity / 4);
        p.setBrush(shade);
        const double grow = i * 2.0;
        p.drawRoundedRect(card.adjusted(-grow, -grow + down, grow, grow + down), radius + grow, radius + grow);
    }
    p.restore();
}

// The margin around the visible card, inside the widget, that leaves space for the shadow. Both
// size hints add it twice, and all painting insets by it, so the widget's edge is not the card's
// edge.
constexpr double shadowRoom = 10;

// The card's shadow, ground and outline, cached by size and colour: the card is drawn again on
// every step of a drag.
QPixmap cardFrame(const QWidget& widget, double radius, double shadowOpacity, double down, const QColor& border)
{
    const qreal ratio = widget.devicePixelRatioF();
    // The pixel ratio belongs in the key: the same card on a screen of another scale needs a
    // picture with another number of pixels.
    const QString key = QStringLiteral("kavel-dragcard-%1x%2@%3-%4-%5")
                            .arg(widget.width())
                            .arg(widget.height())
                            .arg(ratio)
                            .arg(radius)
                            .arg(border.rgba());
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    // Made in device pixels: a width of 200 at a ratio of 2 takes 400. With the ratio set before
    // painting starts, the code below can go on using widget coordinates. A new pixmap has
    // undefined content, hence the transparent fill.
    pixmap = QPixmap(widget.size() * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(widget.rect()).adjusted(shadowRoom, shadowRoom, -shadowRoom, -shadowRoom);
    dropShadow(p, card, radius, shadowOpacity, down);
    QColor ground = Palette::current.resolve(widget);
    ground.setAlphaF(0.96);
    p.setPen(Qt::NoPen);
    p.setBrush(ground);
    p.drawRoundedRect(card, radius, radius);
    p.setPen(QPen(border, 1));
    p.setBrush(Qt::NoBrush);
    // Moved in by half a pixel, so the line of width 1 lies within the card's edge and does not
    // straddle it.
    p.drawRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    // The painter has to let go of the pixmap before it is stored and shared.
    p.end();
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

} // namespace

MoveDragCard::MoveDragCard(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("moveDragMetadata"));
    // Pointer events pass through to what lies beneath, so the card does not get in the way of the
    // drag that it describes.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
}

void MoveDragCard::setPreview(const MovePreview& preview)
{
    if (m_preview == preview)
        return;
    // Compared before m_preview is overwritten, since both states are needed. Only the number of
    // lines matters: the width is fixed, and each line adds the same height.
    const bool resized = detailLines(preview).size() != detailLines(m_preview).size();
    m_preview = preview;
    setAccessibleName(statusText(preview) + QStringLiteral(" ") + span(preview.proposedStart, preview.proposedEnd));
    if (resized)
        resize(sizeHint());
    update();
}

QString MoveDragCard::statusText(const MovePreview& preview)
{
    // Counts all overlaps, including those that detailLines does not list by title.
    const auto n = preview.overlaps.size();
    if (n == 0)
        return l10n(u"FREI");
    if (n == 1)
        return l10n(u"1 KONFLIKT");
    return l10n(u"%@ KONFLIKTE", {QString::number(n)});
}

// Gives the free gap only when nothing overlaps and both its ends are known; with one end missing
// the list is empty. Otherwise it holds up to three titles: five overlaps give three titles and a
// line for the other 2, so there are never more than four lines.
QStringList MoveDragCard::detailLines(const MovePreview& p)
{
    if (p.overlaps.empty() && p.freeWindowStart && p.freeWindowEnd)
        return {l10n(u"Freie Lücke %@–%@",
                     {TimelineLogic::format(*p.freeWindowStart), TimelineLogic::format(*p.freeWindowEnd)})};
    QStringList lines;
    for (std::size_t i = 0; i < p.overlaps.size() && i < 3; ++i)
        lines << unicode::isolated(ReferenceCodec::drawnText(p.overlaps[i].title));
    if (p.overlaps.size() > 3)
        lines << l10n(u"+ %@ weitere", {QString::number(p.overlaps.size() - 3)});
    return lines;
}

QSize MoveDragCard::sizeHint() const
{
    // Title 19, times 20, "before" 12, then the detail lines of 13, spaced 7 and 3, padded 11.
    const auto lines = detailLines(m_preview).size();
    // The case without lines stands apart because the gaps between lines would count as -1 and
    // leave 7 - 3 = 4. One line adds 7 + 12 = 19, four lines add 7 + 48 + 9 = 64.
    const double details = lines == 0 ? 0 : 7 + double(lines) * 12 + double(lines - 1) * 3;
    // Without details this comes to 87, and to 107 with the shadow room; one detail line makes it
    // 126.
    const double h = 11 + 19 + 7 + 20 + 7 + 12 + details + 11;
    return QSize(cardWidth + int(2 * shadowRoom), int(std::ceil(h + 2 * shadowRoom)));
}

void MoveDragCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect()).adjusted(shadowRoom, shadowRoom, -shadowRoom, -shadowRoom);
    // Overlaps turn the border, the badge and the list's dots to the danger colour together.
    const bool conflict = !m_preview.overlaps.empty();
    const QColor accent = conflict ? Palette::danger.resolve(*this) : Palette::kavel.resolve(*this);
    QColor border = accent;
    border.setAlphaF(0.45);
    p.drawPixmap(0, 0, cardFrame(*this, 12, 0.28, 8, border));

    const QRectF content = card.adjusted(11, 11, -11, -11);
    double y = content.top();

    // Title and badge.
    const QString badge = statusText(m_preview);
    QFont badgeFont = systemFont(8, QFont::Black);
    badgeFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    // The badge is measured before the title is placed, because the title gets what is left after
    // it and a gap of 8. The extra 14 pads the text by 7 on each side.
    const double badgeWidth = QFontMetricsF(badgeFont).horizontalAdvance(badge) + 14;
    const QRectF badgeRect(content.right() - badgeWidth, y, badgeWidth, 19);
    QColor capsule = accent;
    capsule.setAlphaF(0.14);
    p.setPen(Qt::NoPen);
    p.setBrush(capsule);
    // Half the height of 19 as radius turns the box into a capsule.
    p.drawRoundedRect(badgeRect, 9.5, 9.5);
    p.setFont(badgeFont);
    p.setPen(accent);
    p.drawText(badgeRect, Qt::AlignCenter, badge);
    const QFont titleFont = systemFont(11, QFont::Bold);
    p.setFont(titleFont);
    p.setPen(Qt::white);
    const QRectF titleRect(content.left(), y, content.width() - badgeWidth - 8, 19);
    p.drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter,
               unicode::isolated(QFontMetricsF(titleFont).elidedText(ReferenceCodec::drawnText(m_preview.title),
                                                                     Qt::ElideRight, titleRect.width())));
    y += 19 + 7;

    // Times and length on one baseline.
    QFont timeFont = systemFont(15, QFont::Bold);
    timeFont.setStyleHint(QFont::Monospace);
    const QString times = span(m_preview.proposedStart, m_preview.proposedEnd);
    p.setFont(timeFont);
    // Still drawn with the white pen set for the title.
    p.drawText(QRectF(content.left(), y, content.width(), 20), Qt::AlignLeft | Qt::AlignBottom, times);
    const double timesWidth = QFontMetricsF(timeFont).horizontalAdvance(times);
    p.setFont(systemFont(10, QFont::DemiBold));
    p.setPen(white(0.68));
    // Both texts sit at the bottom of their boxes, but the smaller font reaches less far below its
    // baseline. Its box therefore ends 2 higher.
    p.drawText(QRectF(content.left() + timesWidth + 8, y, content.width() - timesWidth - 8, 18),
               Qt::AlignLeft | Qt::AlignBottom,
               TimelineLogic::durationLabel(m_preview.proposedEnd - m_preview.proposedStart));
    y += 20 + 7;

    p.setFont(systemFont(9, QFont::Medium));
    p.setPen(white(0.55));
    p.drawText(QRectF(content.left(), y, content.width(), 12), Qt::AlignLeft | Qt::AlignVCenter,
               l10n(u"Vorher %@–%@",
                    {TimelineLogic::format(m_preview.originalStart), TimelineLogic::format(m_preview.originalEnd)}));
    y += 12;

    const QStringList lines = detailLines(m_preview);
    if (lines.isEmpty())
        return;
    y += 7;
    // Without a conflict the list can only hold the free gap, so a single line with a tick is
    // drawn and the loop below is skipped. The tick takes the colour of the card's ground, as if
    // cut out of the dot.
    if (!conflict) {
        p.setFont(systemFont(9, QFont::DemiBold));
        p.setPen(Qt::NoPen);
        p.setBrush(accent);
        p.drawEllipse(QRectF(content.left(), y + 1.5, 9, 9));
        p.setPen(QPen(Palette::current.resolve(*this), 1.4));
        QPainterPath tick;
        tick.moveTo(content.left() + 2.3, y + 6);
        tick.lineTo(content.left() + 4, y + 7.8);
        tick.lineTo(content.left() + 6.8, y + 4.2);
        p.drawPath(tick);
        p.setPen(accent);
        p.drawText(QRectF(content.left() + 13, y, content.width() - 13, 12), Qt::AlignLeft | Qt::AlignVCenter,
                   lines.front());
        return;
    }
    for (int i = 0; i < lines.size(); ++i) {
        const QRectF row(content.left(), y, content.width(), 12);
        // Index 3 can only be the line that counts the rest, as titles take up 0 to 2. It stops
        // the loop before the minutes are read, because overlaps[3] belongs to a title that is not
        // listed.
        const bool more = i == 3;
        if (more) {
            p.setFont(systemFont(8, QFont::DemiBold));
            p.setPen(white(0.55));
            p.drawText(row, Qt::AlignLeft | Qt::AlignVCenter, lines[i]);
            break;
        }
        p.setFont(systemFont(9, QFont::DemiBold));
        p.setPen(Qt::NoPen);
        p.setBrush(accent);
        p.drawEllipse(QRectF(row.left(), row.center().y() - 2.5, 5, 5));
        // detailLines keeps the order of the overlaps, so line i and overlap i are the same entry.
        const QString minutes = l10n(u"%@ Min.", {QString::number(m_preview.overlaps[std::size_t(i)].overlapMinutes)});
        const QFontMetricsF fm(p.font());
        const double minutesWidth = fm.horizontalAdvance(minutes);
        p.setPen(white(0.82));
        p.drawText(row, Qt::AlignRight | Qt::AlignVCenter, minutes);
        // The minutes keep their full width and the title is shortened: in a row of 200 with
        // minutes of 40, the title gets 200 - 10 - 40 - 4 = 146.
        const QRectF titleRow(row.left() + 10, row.top(), row.width() - 10 - minutesWidth - 4, row.height());
        p.drawText(titleRow, Qt::AlignLeft | Qt::AlignVCenter,
                   fm.elidedText(lines[i], Qt::ElideRight, titleRow.width()));
        y += 12 + 3;
    }
}

ResizeDragCard::ResizeDragCard(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("resizeDragMetadata"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
}

void ResizeDragCard::setSpan(std::int64_t startMinute, std::int64_t endMinute, std::int64_t conflicts)
{
    if (m_start == startMinute && m_end == endMinute && m_conflicts == conflicts)
        return;
    m_start = startMinute;
    m_end = endMinute;
    m_conflicts = conflicts;
    setAccessibleName(span(m_start, m_end) + QStringLiteral(" ") + detailText(m_start, m_end, m_conflicts));
    // Runs on each change, unlike in the move card, because the width here follows the texts.
    resize(sizeHint());
    update();
}

QString ResizeDragCard::detailText(std::int64_t startMinute, std::int64_t endMinute, std::int64_t conflicts)
{
    const QString length = TimelineLogic::durationLabel(endMinute - startMinute);
    // Zero and below both read as free.
    if (conflicts < 1)
        return length + l10n(u" · Frei");
    return length + l10n(u" · %@ Überschneidungen", {QString::number(conflicts)});
}

QSize ResizeDragCard::sizeHint() const
{
    QFont timeFont = systemFont(12, QFont::Bold);
    // Padding, arrow, gap, times, gap, detail, padding. Texts of 80 and 100 give 11 + 12 + 9 + 80
    // + 9 + 100 + 11 = 232, and 252 with the shadow room. Rounding up keeps the last letter whole.
    const double w = 11 + 12 + 9 + QFontMetricsF(timeFont).horizontalAdvance(span(m_start, m_end)) + 9 +
                     QFontMetricsF(systemFont(9, QFont::DemiBold)).horizontalAdvance(detailText(m_start, m_end, m_conflicts)) + 11;
    return QSize(int(std::ceil(w + 2 * shadowRoom)), int(38 + 2 * shadowRoom));
}

void ResizeDragCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect()).adjusted(shadowRoom, shadowRoom, -shadowRoom, -shadowRoom);
    QColor border = Palette::kavel.resolve(*this);
    border.setAlphaF(0.4);
    p.drawPixmap(0, 0, cardFrame(*this, 10, 0.24, 7, border));

    double x = card.left() + 11;
    const double mid = card.center().y();
    // The up-and-down arrow.
    p.setPen(QPen(Palette::kavel.resolve(*this), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath arrow;
    // Three separate strokes, the shaft and then the two heads: each moveTo lifts the pen, so no
    // line joins them.
    arrow.moveTo(x + 6, mid - 5);
    arrow.lineTo(x + 6, mid + 5);
    arrow.moveTo(x + 3, mid - 2);
    arrow.lineTo(x + 6, mid - 5);
    arrow.lineTo(x + 9, mid - 2);
    arrow.moveTo(x + 3, mid + 2);
    arrow.lineTo(x + 6, mid + 5);
    arrow.lineTo(x + 9, mid + 2);
    p.drawPath(arrow);
    // From here x advances by the same amounts that sizeHint adds up. The text boxes take the
    // card's full height, so centring puts both texts level with the arrow.
    x += 12 + 9;
    const QFont timeFont = systemFont(12, QFont::Bold);
    const QString times = span(m_start, m_end);
    p.setFont(timeFont);
    p.setPen(Qt::white);
    p.drawText(QRectF(x, card.top(), card.right() - x, card.height()), Qt::AlignLeft | Qt::AlignVCenter, times);
    x += QFontMetricsF(timeFont).horizontalAdvance(times) + 9;
    p.setFont(systemFont(9, QFont::DemiBold));
    p.setPen(white(0.68));
    p.drawText(QRectF(x, card.top(), card.right() - x, card.height()), Qt::AlignLeft | Qt::AlignVCenter,
               detailText(m_start, m_end, m_conflicts));
}

} // namespace kavel
