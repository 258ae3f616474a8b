#include "companion/model/CompanionLogic.h"

#include "companion/model/CompanionError.h"
#include "foundation/core/Calendar.h"
#include "foundation/core/TimeZoneIdentifier.h"
#include "foundation/core/UuidText.h"
#include "foundation/core/Unicode.h"
#include "foundation/l10n/AppLocalization.h"

#include <QCryptographicHash>
#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <limits>

namespace kavel::CompanionLogic {

namespace {

[[noreturn]] void fail(CompanionError::Case c)
{
    throw CompanionError(c);
}

// Whole seconds toward zero, saturated at the 64-bit range; NaN gives 0.
std::int64_t truncatedSeconds(double seconds)
{
    if (std::isnan(seconds))
        return 0;
    if (seconds >= 9223372036854775807.0)
        return std::numeric_limits<std::int64_t>::max();
    if (seconds <= -9223372036854775808.0)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(seconds);
}

// To the nearest whole minute since 1970, halves away from zero.
Date roundedToMinute(Date d)
{
    return Date::fromUnixSeconds(std::round(d.unixSeconds() / 60.0) * 60.0);
}

bool offsetChanges(const QTimeZone& zone, Date from, Date to)
{
    const QDateTime a = from.toDateTime();
    const QDateTime b = to.toDateTime();
    // Beyond the range of date-times there is no offset to compare: nothing can be booked there.
    if (!a.isValid() || !b.isValid())
        return true;
    return zone.offsetFromUtc(a) != zone.offsetFromUtc(b);
}

TimeBlock blockFor(const CompanionSession& session, const CompanionInterval& interval, QUuid id,
                   std::int64_t startMinute, std::int64_t endMinute)
{
    TimeBlock b;
    b.id = id;
    b.startMinute = startMinute;
    b.endMinute = endMinute;
    if (interval.isPause) {
        b.title = l10n(u"Pause");
        b.kind = BlockKind::pause;
        return b;
    }
    b.title = session.title;
    b.note = session.encodedNote();
    b.kind = BlockKind::logged;
    if (session.calendarBaseline) {
        b.sourceCalendarIdentifier = session.calendarBaseline->sourceCalendarIdentifier;
        b.sourceEventIdentifier = session.calendarBaseline->sourceEventIdentifier;
        b.calendarLinkState = CalendarLinkState::detached;
    }
    return b;
}

} // namespace

std::vector<CompanionBooking> bookings(const CompanionSession& session)
{
    if (!session.isValid() || session.phase != CompanionPhase::review || session.intervals.empty())
        fail(CompanionError::Case::invalid);
    if (unicode::isBlank(session.title))
        fail(CompanionError::Case::title);

    const QTimeZone zone = timeZoneNamed(session.timeZoneIdentifier).value_or(QTimeZone::utc());
    const Calendar calendar(zone);
    std::vector<CompanionBooking> result;
    bool hasWorkBooking = false;
    for (const CompanionInterval& interval : session.intervals) {
        // Exact seconds, before any rounding.
        if (interval.isOpen() || !(interval.end->secondsSince(interval.start) >= 60))
            fail(CompanionError::Case::shortInterval);
        if (offsetChanges(zone, interval.start, *interval.end))
            fail(CompanionError::Case::invalid);
        const Date start = roundedToMinute(interval.start);
        const Date end = roundedToMinute(*interval.end);
        if (!(end > start))
            fail(CompanionError::Case::shortInterval);
        // Checked before splitting, so that a damaged interval costs no time: a day lasts at least
        // 23 hours in practice, and the loop below keeps the exact count.
        if (end.secondsSince(start) / 82800.0 > double(maxBookings - result.size()))
            fail(CompanionError::Case::invalid);

        for (Date cursor = start; cursor < end;) {
            const QDate day = calendar.localDate(cursor);
            const QDate nextDay = day.addDays(1);
            if (!day.isValid() || !nextDay.isValid())
                fail(CompanionError::Case::invalid);
            const Date dayStart = calendar.startOfDay(day);
            const Date nextDayStart = calendar.startOfDay(nextDay);
            // A cursor that would not move forward means the calendar cannot split this stretch.
            if (!(nextDayStart > cursor))
                fail(CompanionError::Case::invalid);
            const Date segmentEnd = end < nextDayStart ? end : nextDayStart;
            const std::int64_t startMinute = calendar.minuteOfDay(cursor);
            const std::int64_t endMinute = segmentEnd == nextDayStart ? 1440 : calendar.minuteOfDay(segmentEnd);
            if (startMinute >= endMinute || result.size() >= maxBookings)
                fail(CompanionError::Case::invalid);

            QUuid id = bookingID(interval, dayStart);
            // The first work block of a session started for a meeting keeps the meeting block's id.
            if (!interval.isPause && !hasWorkBooking && session.calendarBaseline)
                id = session.calendarBaseline->id;
            result.push_back({dayStart, blockFor(session, interval, id, startMinute, endMinute)});
            hasWorkBooking = hasWorkBooking || !interval.isPause;
            cursor = segmentEnd;
        }
    }
    return result;
}

QUuid bookingID(const CompanionInterval& interval, Date day)
{
    const QString text = uuidText(interval.id) + u':' + QString::number(truncatedSeconds(day.unixSeconds()));
    const QByteArray digest = QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256);
    // The digest's bytes as they are: no version or variant bits are set.
    return QUuid::fromRfc4122(digest.left(16));
}

std::int64_t documentedMinutes(const std::vector<TimeBlock>& blocks, std::int64_t start, std::int64_t end)
{
    if (start >= end)
        return 0;
    std::vector<std::pair<std::int64_t, std::int64_t>> ranges;
    for (const TimeBlock& b : blocks) {
        if (b.kind != BlockKind::logged && b.kind != BlockKind::pause)
            continue;
        const std::int64_t from = std::max(start, b.startMinute);
        const std::int64_t to = std::min(end, b.endMinute);
        if (from < to)
            ranges.emplace_back(from, to);
    }
    std::sort(ranges.begin(), ranges.end());
    // Overlapping blocks count each minute once: sum the union of the ranges.
    std::uint64_t total = 0;
    std::int64_t coveredUntil = std::numeric_limits<std::int64_t>::min();
    for (const auto& [from, to] : ranges) {
        const std::int64_t begin = std::max(from, coveredUntil);
        if (begin < to)
            total += std::uint64_t(to) - std::uint64_t(begin);
        coveredUntil = std::max(coveredUntil, to);
    }
    return std::int64_t(std::min<std::uint64_t>(total, std::numeric_limits<std::int64_t>::max()));
}

QString durationLabel(double seconds)
{
    const std::int64_t whole = std::max<std::int64_t>(0, truncatedSeconds(seconds));
    return QString::asprintf("%02lld:%02lld:%02lld", static_cast<long long>(whole / 3600),
                             static_cast<long long>(whole / 60 % 60), static_cast<long long>(whole % 60));
}

} // namespace kavel::CompanionLogic
