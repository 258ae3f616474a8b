#pragma once

// Small builders for companion sessions on fixed Berlin wall-clock times.
#include "companion/model/CompanionSession.h"

#include "foundation/core/UuidText.h"

#include <QDateTime>
#include <QTimeZone>

namespace kavel::test {

inline Date berlinTime(int y, int m, int d, int h, int min, int s = 0)
{
    return Date::fromDateTime(QDateTime(QDate(y, m, d), QTime(h, min, s), QTimeZone(QByteArrayLiteral("Europe/Berlin"))));
}

inline Date berlinMidnight(int y, int m, int d)
{
    return Date::fromDateTime(QDate(y, m, d).startOfDay(QTimeZone(QByteArrayLiteral("Europe/Berlin"))));
}

// A fixed id whose canonical text ends in the given number.
inline QUuid companionId(int n)
{
    return *parseUuid(QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0')));
}

inline CompanionInterval interval(int n, Date start, std::optional<Date> end, bool isPause = false)
{
    return {companionId(100 + n), start, end, isPause};
}

// A session in review with the given intervals, recorded in Berlin.
inline CompanionSession reviewSession(std::vector<CompanionInterval> intervals, int n = 1)
{
    CompanionSession s;
    s.id = companionId(n);
    s.title = QStringLiteral("Konzept #[Kunde]");
    s.phase = CompanionPhase::review;
    s.intervals = std::move(intervals);
    s.timeZoneIdentifier = QStringLiteral("Europe/Berlin");
    s.checkpoint = s.intervals.empty() ? Date{} : s.intervals.back().end.value_or(s.intervals.back().start);
    return s;
}

} // namespace kavel::test
