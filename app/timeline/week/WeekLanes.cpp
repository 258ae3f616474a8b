#include "timeline/week/WeekLanes.h"

#include "domain/references/ReferenceCodec.h"
#include "domain/timeline/TimelineLogic.h"
#include "foundation/core/Unicode.h"
#include "foundation/l10n/AppLocalization.h"
#include "foundation/core/UuidText.h"
#include "store/WorklogStore.h"
#include "timeline/accessibility/PaintedPartAccessible.h"
#include "timeline/geometry/WeekTimelineGeometry.h"
#include "timeline/model/HiddenBlocks.h"
#include "timeline/week/WeekCardTexts.h"
#include "ui/controls/LimitedLines.h"
#include "ui/controls/SymbolImage.h"
#include "ui/controls/SystemFont.h"
#include "ui/palette/Palette.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QToolTip>

#include <chrono>

namespace kavel {

namespace G = WeekTimelineGeometry;

namespace {

QColor faded(QColor c, double opacity)
{
    c.setAlphaF(c.alphaF() * opacity);
    return c;
}

QColor over(const QColor& top, double opacity, const QColor& under)
{
    const auto mix = [opacity](int a, int b) { return int(std::lround(a * opacity + b * (1 - opacity))); };
    return QColor(mix(top.red(), under.red()), mix(top.green(), under.green()), mix(top.blue(), under.blue()));
}

QFont digits(double size, QFont::Weight weight)
{
    QFont f = systemFont(size, weight);
    f.setStyleHint(QFont::Monospace);
    return f;
}

QLocale interfaceLocale()
{
    return QLocale(toText(AppLocalization::shared().language()));
}

// A text fitted on one line: shrunk to 80 % at most, then cut.
void drawFitted(QPainter& p, const QRectF& box, int flags, const QString& text, QFont font)
{
    const double size = font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize();
    const double natural = QFontMetricsF(font).horizontalAdvance(text);
    if (natural > box.width() && natural > 0) {
        const double scale = std::max(0.8, box.width() / natural);
        if (font.pointSizeF() > 0)
            font.setPointSizeF(size * scale);
        else
            font.setPixelSize(std::max(1, int(size * scale)));
    }
    p.setFont(font);
    p.drawText(box, flags, QFontMetricsF(font).elidedText(text, Qt::ElideRight, box.width()));
}

} // namespace

WeekLanes::WeekLanes(WorklogStore& store, QWidget* parent)
    : QWidget(parent), m_store(store), m_schedule(scheduleOnQtTimer)
{
    installPaintedPartAccessibility();
    setObjectName(QStringLiteral("weekLanes"));
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void WeekLanes::setWeekLayout(const WeekLayout* layout)
{
    m_layout = layout;
    m_drawnTitles.clear();
    update();
}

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

const QString& WeekLanes::drawnTitle(const TimeBlock& block) const
{
    auto found = m_drawnTitles.find(block.title);
    if (found == m_drawnTitles.end())
        found = m_drawnTitles.insert(block.title, ReferenceCodec::drawnText(block.title));
    return *found;
}

void WeekLanes::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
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
            bandTop = l.minuteHeight * double(d.window->startMinute - l.range.lower);
            bandBottom = bandTop + l.minuteHeight * double(d.window->endMinute - d.window->startMinute);
            p.fillRect(QRectF(d.x, bandTop, d.width, bandBottom - bandTop), band);
        }
        for (std::int64_t m : G::gridMinutes(l.range)) {
            const double y = l.minuteHeight * double(m - l.range.lower);
            const QColor under = d.window && y >= bandTop && y < bandBottom ? band : ground;
            p.fillRect(QRectF(d.x, y, d.width, 1), m % 60 == 0 ? line : over(line, 0.45, under));
        }
        for (const OpenSlot& slot : d.slots)
            paintSlot(p, slot, l.slotFrame(i, slot));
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
                p.setPen(QPen(Palette::kavelDeep.resolve(*this), 2));
                p.setBrush(Qt::NoBrush);
                p.drawRoundedRect(frameOf(*focused).adjusted(1, 1, -1, -1), 5, 5);
            }
        }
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
    const auto text = G::slotCardText(frame.width(), frame.height());
    p.drawPixmap(frame.topLeft(), cardPixmap(frame.size(), Palette::paper.resolve(*this), std::nullopt, true));
    if (!text.firstLine)
        return;
    p.save();
    p.setClipRect(frame, Qt::IntersectClip);
    p.setPen(Palette::muted.resolve(*this));
    const QRectF content = frame.adjusted(5, text.verticalPadding, -5, -text.verticalPadding);
    const CardFont& first = text.firstLineSize < 9 ? fonts().slotSmall : fonts().slotLarge;
    const double firstHeight = first.metrics.height();
    const CardFont& title = fonts().slotTitle;
    const double total = firstHeight + (text.title ? 3 + title.metrics.height() : 0);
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

void WeekLanes::paintBlock(QPainter& p, const TimeBlock& block, QRectF frame) const
{
    const auto text = G::blockCardText(frame.width(), frame.height(), block.kind == BlockKind::calendar);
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
        lines = wrapped > titleMetrics.height() * 1.5 ? 2 : 1;
    }
    const double titleHeight = titleMetrics.height() * lines;
    const QFont& timeFont = fonts().time.font;
    const double timeHeight = text.time ? fonts().time.metrics.height() : 0;
    const double total = titleHeight + (text.time ? text.spacing + timeHeight : 0);
    double y = text.topAligned ? content.top() : content.center().y() - std::min(total, content.height()) / 2;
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
    pixmap = QPixmap((size * ratio).toSize().expandedTo(QSize(1, 1)));
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF frame(QPointF(0, 0), size);
    if (dashed) {
        const QRectF shape = frame.adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(Qt::NoPen);
        p.setBrush(faded(fill, 0.75));
        p.drawRoundedRect(shape, 6, 6);
        QPen pen(Palette::calendarBorder.resolve(*this), 1);
        pen.setDashPattern({3, 3});
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(shape, 6, 6);
    } else {
        QPainterPath clip;
        clip.addRoundedRect(frame, 5, 5);
        p.setClipPath(clip);
        p.fillRect(frame, fill);
        if (bar)
            p.fillRect(QRectF(0, 0, 2, size.height()), *bar);
    }
    p.end();
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

void WeekLanes::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_layout)
        return;
    const auto hit = m_layout->hit(event->position(), m_hovered);
    std::optional<QUuid> hovered;
    if (hit && hit->block)
        hovered = hit->block->id;
    if (hovered != m_hovered) {
        m_hovered = hovered;
        update();
    }
    setCursor(hit ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void WeekLanes::leaveEvent(QEvent*)
{
    if (m_hovered) {
        m_hovered.reset();
        update();
    }
}

void WeekLanes::mousePressEvent(QMouseEvent* event)
{
    m_pressOnCard = event->button() == Qt::LeftButton && m_layout && m_layout->hit(event->position(), m_hovered);
}

void WeekLanes::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_pressOnCard || !m_layout)
        return;
    m_pressOnCard = false;
    const auto hit = m_layout->hit(event->position(), m_hovered);
    if (!hit)
        return;
    // A single click waits for the double-click interval: a second click takes over.
    const WeekLayout::Hit target = *hit;
    m_pendingClick = m_schedule(std::chrono::milliseconds(QApplication::doubleClickInterval()),
                                [this, target] { singleClick(target); });
}

void WeekLanes::mouseDoubleClickEvent(QMouseEvent* event)
{
    m_pendingClick.reset();
    m_pressOnCard = false;
    if (event->button() != Qt::LeftButton || !m_layout)
        return;
    const auto hit = m_layout->hit(event->position(), m_hovered);
    if (!hit)
        return;
    enterDay(*hit);
}

void WeekLanes::enterDay(const WeekLayout::Hit& hit)
{
    const Date day = m_layout->days[hit.day].date;
    if (hit.block)
        m_store.enterWeekDay(day, hit.block->id, std::nullopt);
    else
        m_store.enterWeekDay(day, std::nullopt, hit.slot);
}

std::vector<WeekLayout::Hit> WeekLanes::cardsOf(std::size_t day) const
{
    std::vector<WeekLayout::Hit> cards;
    if (!m_layout || day >= m_layout->days.size())
        return cards;
    for (const OpenSlot& slot : m_layout->days[day].slots)
        cards.push_back({day, std::nullopt, slot});
    for (const TimeBlock& block : m_layout->days[day].blocks)
        cards.push_back({day, block, std::nullopt});
    const auto start = [](const WeekLayout::Hit& h) { return h.block ? h.block->startMinute : h.slot->startMinute; };
    std::stable_sort(cards.begin(), cards.end(), [&](const auto& a, const auto& b) { return start(a) < start(b); });
    return cards;
}

QRectF WeekLanes::frameOf(const WeekLayout::Hit& hit) const
{
    return hit.block ? m_layout->blockFrame(hit.day, *hit.block) : m_layout->slotFrame(hit.day, *hit.slot);
}

std::vector<PaintedPart> WeekLanes::paintedParts() const
{
    std::vector<PaintedPart> parts;
    if (!m_layout)
        return parts;
    for (std::size_t day = 0; day < m_layout->days.size(); ++day) {
        const QString dateID = m_store.dateID(m_layout->days[day].date);
        for (const WeekLayout::Hit& hit : cardsOf(day)) {
            const QRect rect = frameOf(hit).toAlignedRect();
            if (hit.block)
                parts.push_back({QStringLiteral("weekBlock-") + uuidText(hit.block->id),
                                 WeekCardTexts::blockAccessibleName(*hit.block), QAccessible::Button, rect});
            else
                parts.push_back({QStringLiteral("weekGap-") + dateID + QStringLiteral("-") + QString::number(hit.slot->startMinute),
                                 WeekCardTexts::slotAccessibleName(*hit.slot), QAccessible::Button, rect});
        }
    }
    return parts;
}

std::optional<WeekLayout::Hit> WeekLanes::focusedCard() const
{
    if (!m_focus)
        return std::nullopt;
    const auto cards = cardsOf(m_focus->first);
    for (const auto& card : cards) {
        const std::int64_t start = card.block ? card.block->startMinute : card.slot->startMinute;
        if (start >= m_focus->second)
            return card;
    }
    if (!cards.empty())
        return cards.back();
    return std::nullopt;
}

void WeekLanes::moveFocus(int dayStep, int cardStep)
{
    if (!m_layout || m_layout->days.empty())
        return;
    const auto startOf = [](const WeekLayout::Hit& h) { return h.block ? h.block->startMinute : h.slot->startMinute; };
    std::size_t day = m_focus ? m_focus->first : 0;
    std::int64_t minute = m_focus ? m_focus->second : m_layout->range.lower;
    if (dayStep != 0) {
        // The nearest day with cards in that direction, at about the same time.
        for (std::size_t tries = 0; tries < m_layout->days.size(); ++tries) {
            const long next = long(day) + dayStep;
            if (next < 0 || next >= long(m_layout->days.size()))
                return;
            day = std::size_t(next);
            if (!cardsOf(day).empty())
                break;
        }
    }
    const auto cards = cardsOf(day);
    if (cards.empty())
        return;
    std::size_t index = 0;
    while (index + 1 < cards.size() && startOf(cards[index]) < minute)
        ++index;
    if (cardStep != 0 && m_focus && m_focus->first == day)
        index = std::size_t(std::clamp(long(index) + cardStep, 0L, long(cards.size()) - 1));
    m_focus = {day, startOf(cards[index])};
    update();
}

void WeekLanes::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Up:
        moveFocus(0, -1);
        return;
    case Qt::Key_Down:
        moveFocus(0, 1);
        return;
    case Qt::Key_Left:
        moveFocus(-1, 0);
        return;
    case Qt::Key_Right:
        moveFocus(1, 0);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (const auto card = focusedCard()) {
            if (event->modifiers().testFlag(Qt::ShiftModifier))
                enterDay(*card);
            else
                singleClick(*card);
            return;
        }
        break;
    default:
        break;
    }
    QWidget::keyPressEvent(event);
}

void WeekLanes::focusInEvent(QFocusEvent*)
{
    if (!m_focus)
        moveFocus(0, 0);
    update();
}

void WeekLanes::focusOutEvent(QFocusEvent*)
{
    update();
}

void WeekLanes::singleClick(const WeekLayout::Hit& hit)
{
    if (!m_layout || hit.day >= m_layout->days.size())
        return;
    m_store.beginWeekEntry(m_layout->days[hit.day].date, hit.block, hit.slot);
}

bool WeekLanes::event(QEvent* event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::ApplicationFontChange)
        m_fonts.reset();
    if (event->type() == QEvent::ToolTip && m_layout) {
        auto* help = static_cast<QHelpEvent*>(event);
        const auto hit = m_layout->hit(help->pos(), m_hovered);
        if (!hit) {
            QToolTip::hideText();
            event->ignore();
            return true;
        }
        QToolTip::showText(help->globalPos(),
                           hit->block ? WeekCardTexts::blockHelp(*hit->block) : WeekCardTexts::slotHelp(*hit->slot), this);
        return true;
    }
    return QWidget::event(event);
}

WeekTimeRail::WeekTimeRail(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("weekTimeRail"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void WeekTimeRail::setWeekLayout(const WeekLayout* layout)
{
    m_layout = layout;
    update();
}

void WeekTimeRail::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Palette::paper.resolve(*this));
    p.fillRect(QRectF(width() - 1, 0, 1, height()), Palette::line.resolve(*this));
    if (!m_layout)
        return;
    p.setFont(digits(10, QFont::Medium));
    p.setPen(Palette::muted.resolve(*this));
    for (std::int64_t m : G::railMinutes(m_layout->range)) {
        const double top = std::max(m_layout->minuteHeight * double(m - m_layout->range.lower) - 6, 0.0);
        p.drawText(QRectF(0, top, width() - 7, 14), Qt::AlignRight | Qt::AlignTop, TimelineLogic::format(m));
    }
}

WeekDayHeaders::WeekDayHeaders(WorklogStore& store, QWidget* parent) : QWidget(parent), m_store(store)
{
    setObjectName(QStringLiteral("weekDayHeaders"));
    setCursor(Qt::PointingHandCursor);
}

void WeekDayHeaders::setWeekLayout(const WeekLayout* layout)
{
    m_layout = layout;
    update();
}

std::optional<std::size_t> WeekDayHeaders::dayAt(QPointF point) const
{
    if (!m_layout)
        return std::nullopt;
    for (std::size_t i = 0; i < m_layout->days.size(); ++i) {
        const auto& d = m_layout->days[i];
        if (point.x() >= d.x && point.x() < d.x + d.width && point.y() >= 0 && point.y() < height())
            return i;
    }
    return std::nullopt;
}

QString WeekDayHeaders::identifier(std::size_t day) const
{
    return QStringLiteral("weekDay-") + m_store.dateID(m_layout->days.at(day).date);
}

QString WeekDayHeaders::helpText(std::size_t day) const
{
    if (m_layout->days.at(day).active)
        return l10n(u"Tag öffnen");
    return l10n(u"Arbeitsfrei") + QStringLiteral(" · ") + l10n(u"Tag öffnen");
}

QString WeekDayHeaders::accessibleValue(std::size_t day) const
{
    return m_layout->days.at(day).window ? l10n(u"Arbeitstag") : l10n(u"Arbeitsfrei");
}

QStringList WeekDayHeaders::figures(std::size_t day) const
{
    const auto& d = m_layout->days.at(day);
    if (!d.active)
        return {};
    QStringList lines{l10n(u"Geleistete Arbeit ") + TimelineLogic::durationLabel(d.summary.worked),
                      l10n(u"Offen ") + TimelineLogic::durationLabel(d.summary.missing)};
    if (d.summary.unreviewed >= 1)
        lines << QString::number(d.summary.unreviewed);
    return lines;
}

void WeekDayHeaders::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), Palette::paper.resolve(*this));
    if (!m_layout)
        return;
    const QLocale locale = interfaceLocale();
    const Calendar& calendar = m_store.calendar();
    const QColor muted = Palette::muted.resolve(*this);
    const QColor line = Palette::line.resolve(*this);
    for (std::size_t i = 0; i < m_layout->days.size(); ++i) {
        const auto& d = m_layout->days[i];
        const QRectF cell(d.x, 0, d.width, height());
        p.fillRect(cell, d.active ? Palette::panel.resolve(*this) : faded(line, 0.25));
        const QDate date = calendar.localDate(d.date);
        const QString weekday = locale.toString(date, QStringLiteral("ddd"));
        const QString number = QString::number(date.day());
        const QFont weekdayFont = systemFont(10, QFont::Medium);
        const QFont numberFont = systemFont(16, QFont::DemiBold);
        const double weekdayWidth = QFontMetricsF(weekdayFont).horizontalAdvance(weekday);
        const double numberWidth = QFontMetricsF(numberFont).horizontalAdvance(number) + 10;
        const double numberHeight = QFontMetricsF(numberFont).height();
        const QStringList lines = figures(i);
        const double figuresHeight = d.active ? 5 + 12 + 12 : 5 + 12;
        const double dateHeight = d.active ? numberHeight : QFontMetricsF(weekdayFont).height() + 3 + numberHeight;
        double y = cell.center().y() - (dateHeight + figuresHeight) / 2;
        QRectF numberBox;
        p.setPen(Palette::ink.resolve(*this));
        if (d.active) {
            const double rowWidth = std::min(cell.width() - 4, weekdayWidth + 5 + numberWidth);
            const double x = cell.center().x() - rowWidth / 2;
            drawFitted(p, QRectF(x, y, weekdayWidth, numberHeight), Qt::AlignLeft | Qt::AlignVCenter, weekday,
                       weekdayFont);
            numberBox = QRectF(x + weekdayWidth + 5, y, numberWidth, numberHeight);
        } else {
            drawFitted(p, QRectF(cell.left() + 2, y, cell.width() - 4, QFontMetricsF(weekdayFont).height()),
                       Qt::AlignHCenter | Qt::AlignVCenter, weekday, weekdayFont);
            y += QFontMetricsF(weekdayFont).height() + 3;
            numberBox = QRectF(cell.center().x() - numberWidth / 2, y, numberWidth, numberHeight);
        }
        if (d.today) {
            p.setPen(Qt::NoPen);
            p.setBrush(Palette::kavel.resolve(*this));
            p.drawRoundedRect(numberBox, numberHeight / 2, numberHeight / 2);
        }
        p.setPen(d.today ? Palette::current.resolve(*this) : Palette::ink.resolve(*this));
        drawFitted(p, numberBox, Qt::AlignCenter, number, numberFont);
        y = (d.active ? y : numberBox.top()) + numberHeight + 5;
        p.setPen(muted);
        if (d.active) {
            drawFitted(p, QRectF(cell.left() + 3, y, cell.width() - 6, 12), Qt::AlignCenter, lines[0], systemFont(9));
            y += 12;
            QString open = lines[1];
            const QFont openFont = systemFont(9, QFont::Medium);
            const double openWidth = QFontMetricsF(openFont).horizontalAdvance(open);
            const double extra = lines.size() > 2 ? 3 + 10 + 2 + QFontMetricsF(openFont).horizontalAdvance(lines[2]) : 0;
            const double x = cell.center().x() - std::min(cell.width() - 6, openWidth + extra) / 2;
            drawFitted(p, QRectF(x, y, std::min(cell.width() - 6 - extra, openWidth), 12),
                       Qt::AlignLeft | Qt::AlignVCenter, open, openFont);
            if (lines.size() > 2) {
                const double sx = x + std::min(cell.width() - 6 - extra, openWidth) + 3;
                SymbolImage::paint(p, QRectF(sx, y + 1, 10, 10), QStringLiteral("calendar"), muted);
                p.setFont(openFont);
                p.drawText(QRectF(sx + 12, y, cell.right() - sx - 12, 12), Qt::AlignLeft | Qt::AlignVCenter, lines[2]);
            }
        } else {
            // A free day: a crescent moon instead of the figures.
            const QPointF c(cell.center().x(), y + 6);
            QPainterPath moon;
            moon.addEllipse(c, 5, 5);
            QPainterPath bite;
            bite.addEllipse(c + QPointF(2.5, -2), 4.2, 4.2);
            p.setPen(Qt::NoPen);
            p.setBrush(muted);
            p.drawPath(moon.subtracted(bite));
        }
        if (!m_layout->weekMode && d.selected)
            p.fillRect(QRectF(cell.left(), cell.bottom() - 2, cell.width(), 2), Palette::kavelDeep.resolve(*this));
        p.fillRect(QRectF(cell.right() - 1, 0, 1, cell.height()), line);
    }
}

void WeekDayHeaders::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (const auto day = dayAt(event->position()))
        m_store.enterWeekDay(m_layout->days[*day].date, std::nullopt, std::nullopt);
}

bool WeekDayHeaders::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip && m_layout) {
        auto* help = static_cast<QHelpEvent*>(event);
        if (const auto day = dayAt(help->pos()))
            QToolTip::showText(help->globalPos(), helpText(*day), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

} // namespace kavel
