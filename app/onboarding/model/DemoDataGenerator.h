#pragma once

#include "foundation/core/Date.h"
#include "onboarding/model/DemoDataset.h"

#include <QString>

#include <cstdint>

namespace kavel {

class Calendar;

// Builds a believable work log for the demo store: the month of `around` and the months on either
// side. Deterministic for the same moment, calendar and seed; only the template ids are fresh.
class DemoDataGenerator {
public:
    DemoDataGenerator() = delete;

    static inline const QString calendarIdentifier = QStringLiteral("kavelworklog-demo-calendar");

    static DemoDataset generate(Date around, const Calendar& calendar, std::uint64_t seed);
};

} // namespace kavel
