#include "persistence/AutomaticBackupSchedule.h"

#include <algorithm>

namespace kavel::AutomaticBackupSchedule {

std::optional<QString> dueSlot(Date now, std::int64_t morning, std::int64_t evening, const Calendar& calendar)
{
    const std::int64_t current = calendar.minuteOfDay(now);
    const std::int64_t m = std::clamp<std::int64_t>(morning, 0, 1439);
    const std::int64_t e = std::clamp<std::int64_t>(evening, 0, 1439);
    // Stable order with "Morgen" first: the later of the due candidates wins, evening on a tie.
    const bool morningDue = m <= current;
    const bool eveningDue = e <= current;
    if (morningDue && eveningDue)
        return e >= m ? eveningSlot : morningSlot;
    if (eveningDue)
        return eveningSlot;
    if (morningDue)
        return morningSlot;
    return std::nullopt;
}

} // namespace kavel::AutomaticBackupSchedule
