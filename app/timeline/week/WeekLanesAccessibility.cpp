// What assistive technology meets of the lanes: each card as an element of its own.
#include "timeline/week/WeekLanes.h"

#include "foundation/core/UuidText.h"
#include "store/WorklogStore.h"
#include "timeline/week/WeekCardTexts.h"

namespace kavel {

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
} // namespace kavel
