#include "foundation/core/Date.h"

#include <QTimeZone>

#include <cmath>

namespace kavel {

Date Date::fromDateTime(const QDateTime& dt)
{
    return fromUnixSeconds(static_cast<double>(dt.toMSecsSinceEpoch()) / 1000.0);
}

QDateTime Date::toDateTime() const
{
    const double ms = std::floor(unixSeconds() * 1000.0 + 0.5);
    // Beyond about 290 million years (and for NaN) there is no millisecond count: no date-time.
    if (!(std::fabs(ms) < 9.2e18))
        return QDateTime();
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(ms), QTimeZone::utc());
}

bool Date::isFinite() const
{
    return std::isfinite(seconds);
}

} // namespace kavel
