// How the lanes are painted: the ground, the grid, the cards and the now line.
#include "timeline/week/WeekLanes.h"

#include "domain/references/ReferenceCodec.h"
#include "foundation/core/Unicode.h"
#include "foundation/l10n/AppLocalization.h"
#include "timeline/geometry/WeekTimelineGeometry.h"
#include "timeline/model/HiddenBlocks.h"
#include "timeline/week/WeekCardTexts.h"
#include "timeline/week/WeekPainting.h"
#include "ui/controls/LimitedLines.h"
#include "ui/controls/SymbolImage.h"
#include "ui/controls/SystemFont.h"
#include "ui/palette/Palette.h"

#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>

namespace kavel {

namespace G = WeekTimelineGeometry;
using WeekPainting::digits;
using WeekPainting::faded;
using WeekPainting::over;

// Built at first use and kept until event() sees a font change. The initialisers follow the member
// order of CardFonts, so a reordering there has to be repeated here.
const WeekLanes::CardFonts& WeekLanes::fonts() const
{
    if (!m_fonts) {
        const auto make = [](QFont f) { return CardFont{f, QFontMetricsF(f)}; };
        m_fonts = CardFonts{make(digits(8, QFont::Medium)), make(digits(9, QFont::Medium)), make(systemFont(9)),
                            make(systemFont(11, QFont::DemiBold)), make(systemFont(12, QFont::DemiBold)),
                            make(digits(11, QFont::Normal)), make(systemFont(11))};
    }
    return *m_fonts;
}

// Keyed by the raw title, so blocks with equal titles share one entry. The reference points into
// the hash: use it before the next call, whose insert may move the entries, and before
// setWeekLayout clears them.
const QString& WeekLanes::drawnTitle(const TimeBlock& block) const
{
    auto found = m_drawnTitles.find(block.title);
    if (found == m_drawnTitles.end())
        found = m_drawnTitles.insert(block.title, ReferenceCodec::drawnText(block.title));
    return *found;
}

// Paints each lane that touches the dirty area from back to front: ground, work window, grid,
// slots, blocks, hidden-block note, focus ring, now line and separator. The order decides what
// stays visible where these overlap.
void WeekLanes::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Comes before the layout check because the widget promises Qt to paint its area opaquely.
    p.fillRect(event->rect(), Palette::paper.resolve(*this));
    if (!m_layout)
        return;
    const WeekLayout& l = *m_layout;
    const double height = l.laneHeight();
    const QColor line = Palette::line.resolve(*this);
    const QColor panel = Palette::panel.resolve(*this);
    const QColor paper = Palette::paper.resolve(*this);
    const QColor band = over(Palette::kavel.resolve(*this), 0.045, panel);
    const QRectF dirty = event->rect();
    for (std::size_t i = 0; i < l.days.size(); ++i) {
        const WeekLayout::Day& d = l.days[i];
        const QRectF lane(d.x, 0, d.width, height);
        if (!lane.intersects(dirty))
            continue;
        p.save();
        p.setClipRect(lane);
        // Translucent layers mixed once, so that the large areas are opaque fills.
        const QColor ground = d.window ? panel : over(line, 0.2, paper);
        p.fillRect(lane, ground);
        double bandTop = 0;
        double bandBottom = 0;
        if (d.window) {
            // Minutes become pixels relative to the start of the visible range. With a range from
            // 360, a window from 480 to 1020 and one pixel per minute, the band runs from 120 to
            // 660.
            bandTop = l.minuteHeight * double(d.window->startMinute - l.range.lower);
            bandBottom = bandTop + l.minuteHeight * double(d.window->endMinute - d.window->startMinute);
            p.fillRect(QRectF(d.x, bandTop, d.width, bandBottom - bandTop), band);
        }
        for (std::int64_t m : G::gridMinutes(l.range)) {
            const double y = l.minuteHeight * double(m - l.range.lower);
            // Each lighter line is mixed with the colour it lies on. The band's end is excluded,
            // as a line at that height already covers the ground below. Minute 540 gets the full
            // line colour, 570 the lighter one.
            const QColor under = d.window && y >= bandTop && y < bandBottom ? band : ground;
            p.fillRect(QRectF(d.x, y, d.width, 1), m % 60 == 0 ? line : over(line, 0.45, under));
        }
        for (const OpenSlot& slot : d.slots)
            paintSlot(p, slot, l.slotFrame(i, slot));
        // The hovered block is held back and painted after the others, so that it lies on top of
        // the blocks it overlaps. The pointer refers into the layout's own list and is used only
        // within this lane.
        const TimeBlock* raised = nullptr;
        for (const TimeBlock& b : d.blocks) {
            if (m_hovered == b.id) {
                raised = &b;
                continue;
            }
            paintBlock(p, b, l.blockFrame(i, b));
        }
        if (raised)
            paintBlock(p, *raised, l.blockFrame(i, *raised));
        if (d.hiddenBlocks > 0)
            paintHiddenBlocks(p, d);
        if (hasFocus()) {
            if (const auto focused = focusedCard(); focused && focused->day == i) {
                // The pen is two pixels wide and centred on its path, so an inset of one keeps the
                // ring inside the card's frame.
                p.setPen(QPen(Palette::kavelDeep.resolve(*this), 2));
                p.setBrush(Qt::NoBrush);
                p.drawRoundedRect(frameOf(*focused).adjusted(1, 1, -1, -1), 5, 5);
            }
        }
        // Drawn after the cards so that they do not cover it; a time above the visible range gives
        // a negative height position and is clipped away.
        if (d.today && l.nowMinute)
            p.fillRect(QRectF(d.x, l.minuteHeight * double(*l.nowMinute - l.range.lower), d.width, 2),
                       Palette::kavelDeep.resolve(*this));
        p.fillRect(QRectF(d.x + d.width - 1, 0, 1, height), line);
        p.restore();
    }
}

void WeekLanes::paintHiddenBlocks(QPainter& p, const WeekLayout::Day& d) const
{
    // Over the blocks at the lane's top, where the day's first hours begin; a narrow lane wraps
    // the words rather than cutting them off.
    const CardFont& font = fonts().title11;
    const QString text = hiddenBlocksText(d.hiddenBlocks);
    // In a lane 120 wide the box is 111 wide, from 4 to 115, and the text has 99 after 6 on either
    // side. The measuring width below must match the drawing width, or the text would wrap
    // differently from the height reserved for it.
    const double width = std::max(1.0, d.width - 9);
    const QRectF wrapped =
        font.metrics.boundingRect(QRectF(0, 0, std::max(1.0, width - 12), 0), Qt::TextWordWrap, text);
    const QRectF frame(d.x + 4, 4, width, std::max(wrapped.height(), font.metrics.height()) + 6);
    p.save();
    p.setPen(Palette::line.resolve(*this));
    p.setBrush(Palette::paper.resolve(*this));
    p.drawRoundedRect(frame, 5, 5);
    p.setFont(font.font);
    p.setPen(Palette::ink.resolve(*this));
    p.drawText(frame.adjusted(6, 0, -6, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, text);
    p.restore();
}

void WeekLanes::paintSlot(QPainter& p, const OpenSlot& slot, QRectF frame) const
{
    // The card's size decides how much text it gets; a card too small for the first line still
    // shows its dashed ground.
    const auto text = G::slotCardText(frame.width(), frame.height());
    p.drawPixmap(frame.topLeft(), cardPixmap(frame.size(), Palette::paper.resolve(*this), std::nullopt, true));
    if (!text.firstLine)
        return;
    p.save();
    // Intersecting keeps the lane's clip from paintEvent in force; the default operation would
    // replace it.
    p.setClipRect(frame, Qt::IntersectClip);
    p.setPen(Palette::muted.resolve(*this));
    const QRectF content = frame.adjusted(5, text.verticalPadding, -5, -text.verticalPadding);
    const CardFont& first = text.firstLineSize < 9 ? fonts().slotSmall : fonts().slotLarge;
    const double firstHeight = first.metrics.height();
    const CardFont& title = fonts().slotTitle;
    const double total = firstHeight + (text.title ? 3 + title.metrics.height() : 0);
    // The two lines are centred as one group: with heights of 12 and 13 and the gap of 3 the total
    // is 28, so around a centre of 50 the first line starts at 36.
    double y = text.topAligned ? content.top() : content.center().y() - total / 2;
    const QString line = WeekCardTexts::slotFirstLine(slot, frame.width());
    p.setFont(first.font);
    p.drawText(QRectF(content.left(), y, content.width(), firstHeight), Qt::AlignLeft | Qt::AlignVCenter,
               first.metrics.elidedText(line, Qt::ElideRight, content.width()));
    if (text.title) {
        y += firstHeight + 3;
        p.setFont(title.font);
        p.drawText(QRectF(content.left(), y, content.width(), title.metrics.height()),
                   Qt::AlignLeft | Qt::AlignVCenter,
                   title.metrics.elidedText(l10n(u"Tätigkeit fehlt"), Qt::ElideRight, content.width()));
    }
    p.restore();
}

// Draws the cached ground first, then the marks, title and time inside the padded content area.
// The measurements come before any text because vertical centring needs the total height.
void WeekLanes::paintBlock(QPainter& p, const TimeBlock& block, QRectF frame) const
{
    const auto text = G::blockCardText(frame.width(), frame.height(), block.kind == BlockKind::calendar);
    // Planned blocks share the calendar fill and are told apart by their clock mark. Only logged
    // blocks get the deep bar; the other kinds, pauses included, take the calendar border colour.
    const PaletteColor fill = block.kind == BlockKind::logged ? Palette::logged
                              : block.kind == BlockKind::pause ? Palette::pause
                                                               : Palette::calendar;
    p.drawPixmap(frame.topLeft(),
                 cardPixmap(frame.size(), fill.resolve(*this),
                            block.kind == BlockKind::logged ? Palette::kavelDeep.resolve(*this)
                                                            : Palette::calendarBorder.resolve(*this),
                            false));
    p.save();
    p.setClipRect(frame, Qt::IntersectClip);
    const QRectF content =
        frame.adjusted(text.horizontalPadding, text.verticalPadding, -text.horizontalPadding, -text.verticalPadding);

    // Status marks at the trailing end of the title row.
    double marksWidth = 0;
    const bool copy = block.kind == BlockKind::calendar || block.kind == BlockKind::planned;
    const double side = 11;
    QStringList marks;
    if (copy)
        marks << (block.kind == BlockKind::calendar ? QStringLiteral("calendar") : QStringLiteral("clock"));
    if (block.hasMissingNote())
        marks << QStringLiteral("note.text");
    // Two marks need 2 × 11 + 3 = 25, one needs 11. Zero is handled apart because the gap term
    // would otherwise give −3.
    marksWidth = marks.isEmpty() ? 0 : double(marks.size()) * side + double(marks.size() - 1) * 3;

    const CardFont& titleCard = text.titleSize < 12 ? fonts().title11 : fonts().title12;
    const QFont& titleFont = titleCard.font;
    const QFontMetricsF& titleMetrics = titleCard.metrics;
    const QString& title = drawnTitle(block);
    // Up to two lines where there is room, but only as many as the title needs.
    int lines = 1;
    if (text.titleLines > 1) {
        const double wrapped = titleMetrics
                                   .boundingRect(QRectF(0, 0, std::max(1.0, content.width() - marksWidth - 4), 1000),
                                                 Qt::TextWordWrap, title)
                                   .height();
        // Half a line of tolerance separates one line from more without comparing fractional
        // heights exactly: with a line height of 15, a wrapped height of 30 exceeds 22.5 and gives
        // two lines.
        lines = wrapped > titleMetrics.height() * 1.5 ? 2 : 1;
    }
    const double titleHeight = titleMetrics.height() * lines;
    const QFont& timeFont = fonts().time.font;
    const double timeHeight = text.time ? fonts().time.metrics.height() : 0;
    const double total = titleHeight + (text.time ? text.spacing + timeHeight : 0);
    // Capping the total keeps text that is too tall from starting above the content: a total of 40
    // in a height of 30 starts at the content's top, and the excess is cut off below.
    double y = text.topAligned ? content.top() : content.center().y() - std::min(total, content.height()) / 2;
    // The marks are centred on the first title line, or have a row of their own height when the
    // card shows no title.
    const double rowHeight = text.title ? titleMetrics.height() : side;
    double markX = content.right() - marksWidth;
    for (const QString& symbol : marks) {
        const PaletteColor colour = symbol == u"note.text" ? Palette::noteHint : Palette::muted;
        SymbolImage::paint(p, QRectF(markX, y + (rowHeight - side) / 2, side, side), symbol, colour.resolve(*this));
        markX += side + 3;
    }
    if (text.title) {
        p.setFont(titleFont);
        p.setPen(Palette::ink.resolve(*this));
        // The width leaves out the marks and a gap of 4, the same as in the wrapping measurement
        // above; on a very narrow card it stops at zero instead of going negative.
        const QRectF box(content.left(), y, std::max(0.0, content.width() - marksWidth - 4), titleHeight);
        if (lines > 1) {
            // The second line ends with an ellipsis where the title goes on: a word cut short
            // at the card's edge would read as another word.
            const QStringList shown = limitedLines(title, titleFont, int(box.width()), lines);
            for (int i = 0; i < shown.size(); ++i)
                p.drawText(QRectF(box.left(), box.top() + i * titleMetrics.height(), box.width(), titleMetrics.height()),
                           Qt::AlignLeft | Qt::AlignVCenter, unicode::isolated(shown[i]));
        } else
            p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter,
                       unicode::isolated(titleMetrics.elidedText(title, Qt::ElideRight, box.width())));
        y += titleHeight;
    } else {
        y += rowHeight;
    }
    if (text.time) {
        y += text.spacing;
        p.setFont(timeFont);
        p.setPen(Palette::muted.resolve(*this));
        p.drawText(QRectF(content.left(), y, content.width(), timeHeight), Qt::AlignLeft | Qt::AlignVCenter,
                   WeekCardTexts::blockTime(block, frame.width()));
        // The word sits on its own row under the time, so it never appears without one, and it
        // reuses the time's row height.
        if (text.calendarWord) {
            y += timeHeight;
            p.setFont(fonts().word.font);
            p.drawText(QRectF(content.left(), y, content.width(), timeHeight), Qt::AlignLeft | Qt::AlignVCenter,
                       l10n(u"Calendar"));
        }
    }
    p.restore();
}

QPixmap WeekLanes::cardPixmap(QSizeF size, const QColor& fill, std::optional<QColor> bar, bool dashed) const
{
    // A card's ground, cached by size and colours: the rounded clip and the dashes are the costly part.
    const qreal ratio = devicePixelRatioF();
    // The key has to name everything that changes the pixels, including the dash colour. A palette
    // change or a move to a screen of another density then simply asks for a different pixmap, and
    // the old entries need no clearing.
    const QString key = QStringLiteral("kavel-week-%1x%2@%3-%4-%5-%6")
                            .arg(size.width())
                            .arg(size.height())
                            .arg(ratio)
                            .arg(fill.rgba())
                            .arg(bar ? bar->rgba() : 0)
                            .arg(dashed ? Palette::calendarBorder.resolve(*this).rgba() : 0);
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    // The pixmap is sized in device pixels: 120 by 45.5 at a ratio of 2 gives 240 by 91. The
    // minimum of 1 by 1 avoids a null pixmap, which cannot be painted on. With the ratio set, the
    // drawing below uses logical sizes.
    pixmap = QPixmap((size * ratio).toSize().expandedTo(QSize(1, 1)));
    pixmap.setDevicePixelRatio(ratio);
    // A new pixmap's content is undefined, and the area outside the rounded corners is not painted
    // later.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF frame(QPointF(0, 0), size);
    if (dashed) {
        // Half a pixel of inset puts the one-pixel outline wholly inside the pixmap; on the bare
        // edge its outer half would be cut off.
        const QRectF shape = frame.adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(Qt::NoPen);
        p.setBrush(faded(fill, 0.75));
        p.drawRoundedRect(shape, 6, 6);
        QPen pen(Palette::calendarBorder.resolve(*this), 1);
        // Dash lengths count in pen widths, so at width 1 this is three pixels drawn and three
        // left open.
        pen.setDashPattern({3, 3});
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(shape, 6, 6);
    } else {
        // The clip rounds the fill and the bar together, so the bar follows the card's left
        // corners.
        QPainterPath clip;
        clip.addRoundedRect(frame, 5, 5);
        p.setClipPath(clip);
        p.fillRect(frame, fill);
        if (bar)
            p.fillRect(QRectF(0, 0, 2, size.height()), *bar);
    }
    // Painting has to end before the pixmap is handed to the cache and the caller, as a pixmap
    // should not be copied while a painter is active on it.
    p.end();
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}
} // namespace kavel
