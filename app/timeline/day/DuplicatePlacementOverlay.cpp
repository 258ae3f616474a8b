/*
 * Shows a copied block on the day canvas while the user picks its place. The copy itself stays in
 * the store, and the hovered minute lives in the shared DayTimelineState, so this widget keeps
 * only the range and scale it needs to turn pixels into minutes. Moving the pointer updates the
 * hovered minute, painting derives the box from it, and a left click hands the final start to the
 * store. Without a copy in the store nothing is painted and clicks do nothing.
 */
#include "timeline/day/DuplicatePlacementOverlay.h"

#include "domain/references/ReferenceCodec.h"
#include "domain/timeline/MinuteArithmetic.h"
#include "domain/timeline/TimelineLogic.h"
#include "foundation/core/Unicode.h"
#include "foundation/l10n/AppLocalization.h"
#include "store/WorklogStoreBlockEdits.h"
#include "timeline/day/DayTimelineState.h"
#include "timeline/geometry/DayTimelineGeometry.h"
#include "ui/controls/SystemFont.h"
#include "ui/palette/Palette.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

namespace kavel {

namespace G = DayTimelineGeometry;

// Mouse tracking is needed because the preview follows the pointer with no button held; without it
// Qt sends move events only during a press.
DuplicatePlacementOverlay::DuplicatePlacementOverlay(WorklogStore& store, DayTimelineState& state, QWidget* parent)
    : QWidget(parent), m_store(store), m_state(state)
{
    setObjectName(QStringLiteral("duplicatePlacement"));
    setMouseTracking(true);
    setCursor(Qt::CrossCursor);
}

void DuplicatePlacementOverlay::setGeometryRules(MinuteRange range, double minuteHeight)
{
    m_range = range;
    m_minuteHeight = minuteHeight;
    update();
}

std::int64_t DuplicatePlacementOverlay::duration() const
{
    const auto& copy = storeBlockEdits(m_store).duplicatePlacement();
    return copy ? copy->lengthMinutes() : 0;
}

// The wish is taken in order: hovered minute, the copy's own start, the range's lower end.
// duplicateStart then fits it to the range by the copy's length, and a click goes through the same
// call.
std::int64_t DuplicatePlacementOverlay::previewStart() const
{
    const auto& copy = storeBlockEdits(m_store).duplicatePlacement();
    const std::int64_t wished = m_state.duplicateMinute.value_or(copy ? copy->startMinute : m_range.lower);
    return G::duplicateStart(wished, m_range, duration());
}

QRectF DuplicatePlacementOverlay::previewRect() const
{
    // Short copies keep a box of 38 pixels: 15 minutes at 1.3 pixels a minute would be only 19.5.
    // An overlay 300 wide gives a box from 6 to 286.
    const double h = std::max(m_minuteHeight * double(duration()), 38.0);
    return {6, G::yOf(previewStart(), m_range.lower, m_minuteHeight), std::max(width() - 20.0, 180.0), h};
}

void DuplicatePlacementOverlay::mouseMoveEvent(QMouseEvent* event)
{
    const std::int64_t minute =
        saturating::snappedToFive(G::minuteAt(event->position().y(), m_range.lower, m_minuteHeight));
    // Repaints only when the snapped minute changes; at 1.3 pixels a minute a five-minute step is
    // 6.5 pixels.
    if (m_state.duplicateMinute != minute) {
        m_state.duplicateMinute = minute;
        update();
    }
}

void DuplicatePlacementOverlay::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !storeBlockEdits(m_store).duplicatePlacement())
        return;
    const std::int64_t minute = G::minuteAt(event->position().y(), m_range.lower, m_minuteHeight);
    // Cleared before placing, so that the next copy starts from its own minute and not from an old
    // hover.
    m_state.duplicateMinute.reset();
    storeBlockEdits(m_store).placeDuplicate(G::duplicateStart(minute, m_range, duration()));
}

void DuplicatePlacementOverlay::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Nothing behind the overlay hears a double click while a copy is placed.
    event->accept();
}

void DuplicatePlacementOverlay::paintEvent(QPaintEvent*)
{
    const auto& copy = storeBlockEdits(m_store).duplicatePlacement();
    if (!copy)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = previewRect();
    p.setPen(Qt::NoPen);
    QColor fill = Palette::logged.resolve(*this);
    fill.setAlphaF(0.75);
    p.setBrush(fill);
    p.drawRoundedRect(box, 8, 8);
    QPen dashed(Palette::kavelDeep.resolve(*this), 2);
    // Dash lengths count in pen widths, so 2.5 at width 2 is 5 pixels. The inset of 1 below keeps
    // the outer half of the stroke inside the box.
    dashed.setDashPattern({2.5, 2.5});
    p.setPen(dashed);
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(box.adjusted(1, 1, -1, -1), 8, 8);

    const QRectF content = box.adjusted(8, 8, -8, -8);
    const std::int64_t start = previewStart();
    const QString first = TimelineLogic::format(start) + QChar(0x2013) + TimelineLogic::format(start + duration()) +
                          QStringLiteral(" · ") + unicode::isolated(ReferenceCodec::drawnText(copy->title));
    const QFont font = systemFont(13);
    p.setFont(font);
    p.setPen(Palette::ink.resolve(*this));
    const QFontMetricsF fm(font);
    p.drawText(QRectF(content.left(), content.top(), content.width(), fm.height()), Qt::AlignLeft | Qt::AlignTop,
               fm.elidedText(first, Qt::ElideRight, content.width()));
    const QFont caption = systemFont(10);
    p.setFont(caption);
    p.setPen(Palette::muted.resolve(*this));
    p.drawText(QRectF(content.left(), content.top() + fm.height() + 3, content.width(), QFontMetricsF(caption).height()),
               Qt::AlignLeft | Qt::AlignTop,
               QFontMetricsF(caption).elidedText(l10n(u"Klicken zum Platzieren · Escape abbrechen"), Qt::ElideRight,
                                                 content.width()));
}

} // namespace kavel
