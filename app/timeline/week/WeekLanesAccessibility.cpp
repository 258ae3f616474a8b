// What assistive technology meets of the lanes: each card as a button of its own, which opens
// and takes the focus as the keyboard's card does.
#include "timeline/week/WeekLanes.h"

#include "foundation/core/UuidText.h"
#include "store/WorklogStore.h"
#include "timeline/week/WeekCardTexts.h"

namespace kavel {

// A slot is named by its day and start minute, so the layout must be set and the hit's day must
// lie within it.
QString WeekLanes::cardIdentifier(const WeekLayout::Hit& hit) const
{
    if (hit.block)
        return QStringLiteral("weekBlock-") + uuidText(hit.block->id);
    return QStringLiteral("weekGap-") + m_store.dateID(m_layout->days[hit.day].date) + QStringLiteral("-") +
           QString::number(hit.slot->startMinute);
}

std::vector<PaintedPart> WeekLanes::paintedParts() const
{
    std::vector<PaintedPart> parts;
    if (!m_layout)
        return parts;
    const auto focused = hasFocus() ? focusedCard() : std::nullopt;
    // An empty id matches no card, because each identifier starts with a fixed prefix; without
    // keyboard focus no part is marked as focused.
    const QString focusedID = focused ? cardIdentifier(*focused) : QString();
    for (std::size_t day = 0; day < m_layout->days.size(); ++day) {
        for (const WeekLayout::Hit& hit : cardsOf(day)) {
            PaintedPart part{cardIdentifier(hit),
                             hit.block ? WeekCardTexts::blockAccessibleName(*hit.block)
                                       : WeekCardTexts::slotAccessibleName(*hit.slot),
                             QAccessible::Button, frameOf(hit).toAlignedRect()};
            part.description = hit.block ? WeekCardTexts::blockAccessibleDescription(*hit.block)
                                         : WeekCardTexts::slotAccessibleDescription(*hit.slot);
            part.pressable = true;
            part.focused = part.identifier == focusedID;
            parts.push_back(std::move(part));
        }
    }
    return parts;
}

// Rebuilds the identifiers of the current cards and compares them, so a name kept from an earlier
// layout may find nothing, and pressPart and focusPart then do nothing.
std::optional<WeekLayout::Hit> WeekLanes::cardNamed(const QString& identifier) const
{
    if (!m_layout)
        return std::nullopt;
    for (std::size_t day = 0; day < m_layout->days.size(); ++day)
        for (const WeekLayout::Hit& hit : cardsOf(day))
            if (cardIdentifier(hit) == identifier)
                return hit;
    return std::nullopt;
}

void WeekLanes::pressPart(const QString& identifier)
{
    // A press opens at once what a single click opens after its wait.
    if (const auto hit = cardNamed(identifier))
        singleClick(*hit);
}

void WeekLanes::focusPart(const QString& identifier)
{
    const auto hit = cardNamed(identifier);
    if (!hit)
        return;
    // Has to be set before setFocus: focusInEvent places the focus on a card of its own choice
    // when none is remembered.
    m_focus = {hit->day, hit->block ? hit->block->startMinute : hit->slot->startMinute};
    if (!hasFocus())
        setFocus(Qt::OtherFocusReason);
    update();
    announceFocus();
}

// Queued by focusInEvent as well as called directly, so the focus may have left again by the time
// it runs; then nothing is announced.
void WeekLanes::announceFocus()
{
    if (!hasFocus())
        return;
    if (const auto card = focusedCard())
        announcePaintedPartFocus(this, cardIdentifier(*card));
}

} // namespace kavel
