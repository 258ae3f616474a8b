/*
 * Brings an earlier reminder up to date with the current slots and blocks, and words it for
 * display. A refresh takes one of two paths: calendar reviews are looked up again by block id,
 * while missing time is intersected with the slots open now. Either path builds a new decision and
 * leaves this one unchanged, so the holder has to keep the result. The title counts its minutes
 * from the slot, so it follows the trimmed stretch after a refresh.
 */
#include "domain/features/ReminderDecision.h"

#include "foundation/core/Calendar.h"
#include "domain/timeline/MinuteArithmetic.h"
#include "domain/timeline/TimelineLogic.h"
#include "foundation/l10n/AppLocalization.h"

#include <algorithm>
#include <limits>

namespace kavel {

namespace {

// What still remains open of a missing stretch at least this long is worth a reminder.
constexpr std::int64_t minimumRefreshedMinutes = 10;

} // namespace

std::optional<ReminderDecision> ReminderDecision::refreshed(Date now, const std::vector<OpenSlot>& slots,
                                                            const std::vector<TimeBlock>& blocks,
                                                            const Calendar& calendar) const
{
    if (!calendar.isSameDay(now, day))
        return std::nullopt;
    const std::int64_t m = TimelineLogic::minuteOfDay(now, calendar);

    if (slot.kind.isCalendarReview()) {
        const std::vector<QUuid>& ids = slot.kind.blockIDs;
        std::vector<QUuid> stillOpen;
        std::int64_t start = std::numeric_limits<std::int64_t>::max();
        std::int64_t end = std::numeric_limits<std::int64_t>::min();
        for (const TimeBlock& block : blocks) {
            // A copy whose kind has changed drops out like a deleted one.
            if (block.kind != BlockKind::calendar || block.endMinute > m ||
                std::find(ids.begin(), ids.end(), block.id) == ids.end())
                continue;
            stillOpen.push_back(block.id);
            start = std::min(start, block.startMinute);
            end = std::max(end, block.endMinute);
        }
        if (stillOpen.empty())
            return std::nullopt;
        // Past the empty check both extreme start values are replaced; blocks 540 to 600 and 660
        // to 690 give one slot 540 to 690.
        return ReminderDecision{day, OpenSlot{start, end, slot.hint, OpenSlotKind::calendarReview(std::move(stillOpen))}};
    }

    for (const OpenSlot& current : slots) {
        if (!current.kind.isMissing())
            continue;
        const std::int64_t start = std::max(slot.startMinute, current.startMinute);
        // Old stretch 540 to 600, current slot 570 to 720 and minute 615 leave 570 to 600.
        // Stretches that don't meet give a negative length and fail the test below.
        const std::int64_t end = std::min({slot.endMinute, current.endMinute, m});
        if (saturating::subtract(end, start) >= minimumRefreshedMinutes)
            return ReminderDecision{day, OpenSlot{start, end, current.hint, OpenSlotKind::missing()}};
    }
    return std::nullopt;
}

QString ReminderDecision::title() const
{
    if (slot.kind.isCalendarReview())
        return l10n(u"Abgeschlossenen Termin prüfen");
    return l10n(u"%@ Minuten sind noch offen.",
                {QString::number(saturating::subtract(slot.endMinute, slot.startMinute))});
}

QString ReminderDecision::actionTitle() const
{
    if (slot.kind.isCalendarReview())
        return l10n(u"Termin prüfen");
    return l10n(u"Jetzt ergänzen");
}

} // namespace kavel
