#include "ai/model/AITimeTotals.h"

#include "foundation/core/Json.h"

namespace kavel {

AITimeTotals AITimeTotals::from(const TimeSummary& summary)
{
    return {summary.worked, summary.recorded, summary.paused, summary.planned, summary.parallel};
}

QJsonObject AITimeTotals::toJson() const
{
    return {{QStringLiteral("workedMinutes"), json::fromInteger(workedMinutes)},
            {QStringLiteral("recordedMinutes"), json::fromInteger(recordedMinutes)},
            {QStringLiteral("pausedMinutes"), json::fromInteger(pausedMinutes)},
            {QStringLiteral("plannedMinutes"), json::fromInteger(plannedMinutes)},
            {QStringLiteral("parallelMinutes"), json::fromInteger(parallelMinutes)}};
}

AITimeTotals AITimeTotals::fromJson(const QJsonValue& value)
{
    const QJsonObject o = json::asObject(value, "totals");
    return {json::requireInteger(o, QLatin1StringView("workedMinutes")),
            json::requireInteger(o, QLatin1StringView("recordedMinutes")),
            json::requireInteger(o, QLatin1StringView("pausedMinutes")),
            json::requireInteger(o, QLatin1StringView("plannedMinutes")),
            json::requireInteger(o, QLatin1StringView("parallelMinutes"))};
}

} // namespace kavel
