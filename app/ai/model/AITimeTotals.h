#pragma once

#include "domain/features/TimeSummary.h"

#include <QJsonObject>
#include <QJsonValue>

#include <cstdint>

namespace kavel {

// The time a report's entries add up to, as a model is told it; whole minutes.
struct AITimeTotals {
    std::int64_t workedMinutes = 0;
    std::int64_t recordedMinutes = 0;
    std::int64_t pausedMinutes = 0;
    std::int64_t plannedMinutes = 0;
    std::int64_t parallelMinutes = 0;

    // The five fields of a report's summary; pause conflicts, missing and unreviewed time are not told.
    static AITimeTotals from(const TimeSummary& summary);

    QJsonObject toJson() const;
    // Every member required, each a whole number. Throws json::JsonFormatError.
    static AITimeTotals fromJson(const QJsonValue& value);

    friend bool operator==(const AITimeTotals&, const AITimeTotals&) = default;
};

} // namespace kavel
