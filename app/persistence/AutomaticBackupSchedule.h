#pragma once

#include "foundation/core/Calendar.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace kavel::AutomaticBackupSchedule {

inline const QString morningSlot = QStringLiteral("Morgen");
inline const QString eveningSlot = QStringLiteral("Abend");

// The slot whose time (clamped into the day) is the latest one not after the current minute of
// `now` in `calendar`; "Abend" on equal times; none before both.
std::optional<QString> dueSlot(Date now, std::int64_t morning, std::int64_t evening, const Calendar& calendar);

} // namespace kavel::AutomaticBackupSchedule
