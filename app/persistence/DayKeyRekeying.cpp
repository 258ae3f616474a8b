#include "persistence/DayKeyRekeying.h"

#include "persistence/BackupError.h"

#include <algorithm>
#include <cmath>

namespace kavel {

namespace {

constexpr qint64 daySeconds = 86400;
// Farther than any UTC offset the tz database has used: the calendars look this far around a
// wall-clock reading for the instants that show it.
constexpr qint64 offsetReach = 26 * 3600;
// The quick way stays within years whose conversions Qt keeps exact and simple.
constexpr qint64 quickFrom = -2208988800; // 1900-01-01 UTC
constexpr qint64 quickTo = 7258118400;    // 2200-01-01 UTC
// Room around the keys for the readings their days start at and the calendars' look around them.
constexpr qint64 spanMargin = 7 * daySeconds;

QDateTime utcAt(qint64 unixSeconds)
{
    return QDateTime::fromSecsSinceEpoch(unixSeconds, Qt::UTC);
}

qint64 floorDiv(qint64 a, qint64 b)
{
    return a / b - (a % b != 0 && (a < 0) != (b < 0));
}

// The start of the same calendar day in `target`, through the calendars.
Date rekeyThroughCalendars(Date day, const Calendar& source, const Calendar& target)
{
    const QDate date = source.localDate(day);
    if (!date.isValid())
        throw BackupError::invalid();
    // A day the target zone skipped has no instant to carry the day's entries.
    const std::optional<Date> first = target.firstInstant(date);
    if (!first)
        throw BackupError::invalid();
    return target.startOfDay(*first);
}

} // namespace

DayKeyRekeying::DayKeyRekeying(Calendar source, Calendar target, Date first, Date last)
    : m_source(std::move(source)), m_target(std::move(target))
{
    if (!first.isFinite() || !last.isFinite() || last < first)
        return;
    const qint64 from = std::max(quickFrom, qint64(std::floor(first.unixSeconds())) - spanMargin);
    const qint64 to = std::min(quickTo, qint64(std::ceil(last.unixSeconds())) + spanMargin);
    if (to <= from)
        return;
    m_sourceOffsets = offsetsOf(m_source.timeZone(), from, to);
    m_targetOffsets = offsetsOf(m_target.timeZone(), from, to);
}

DayKeyRekeying::Offsets DayKeyRekeying::offsetsOf(const QTimeZone& zone, qint64 from, qint64 to)
{
    Offsets o;
    o.spanStart = from;
    o.spanEnd = to;
    o.offsets.push_back(zone.offsetFromUtc(utcAt(from)));
    if (zone.hasTransitions()) {
        for (const QTimeZone::OffsetData& t : zone.transitions(utcAt(from), utcAt(to))) {
            o.changes.push_back(t.atUtc.toSecsSinceEpoch());
            o.offsets.push_back(t.offsetFromUtc);
        }
    }
    return o;
}

std::optional<int> DayKeyRekeying::Offsets::fixedAround(qint64 instant, qint64 reach) const
{
    if (offsets.empty() || instant - reach <= spanStart || instant + reach >= spanEnd)
        return std::nullopt;
    const auto next = std::upper_bound(changes.begin(), changes.end(), instant);
    const std::size_t stretch = std::size_t(next - changes.begin());
    const qint64 start = stretch == 0 ? spanStart : changes[stretch - 1];
    const qint64 end = next == changes.end() ? spanEnd : *next;
    if (start < instant - reach && instant + reach < end)
        return offsets[stretch];
    return std::nullopt;
}

Date DayKeyRekeying::operator()(Date key) const
{
    // Qt converts whole milliseconds; a whole second maps onto one without rounding.
    if (key.isFinite() && key.seconds == std::floor(key.seconds)) {
        const qint64 instant = qint64(key.unixSeconds());
        if (const std::optional<int> sourceOffset = m_sourceOffsets.fixedAround(instant, 2 * daySeconds)) {
            // The key's calendar day, and the wall-clock reading of that day's midnight.
            const qint64 wall = floorDiv(instant + *sourceOffset, daySeconds) * daySeconds;
            // With one offset all around the reading, the day starts at its midnight and nothing skips it.
            if (const std::optional<int> targetOffset = m_targetOffsets.fixedAround(wall, offsetReach + 2 * daySeconds))
                return Date::fromUnixSeconds(double(wall - *targetOffset));
        }
    }
    return rekeyThroughCalendars(key, m_source, m_target);
}

} // namespace kavel
