#pragma once

#include <QDateTime>

#include <compare>

namespace kavel {

// An instant, held as seconds since 2001-01-01 00:00:00 UTC: the persisted form of every date.
struct Date {
    double seconds = 0;

    // Seconds between 1970-01-01 and 2001-01-01 (UTC).
    static constexpr double referenceOffset = 978307200.0;
    // The "distant past" sentinel the stored forms use (0001-01-01 00:00 UTC, Julian calendar).
    static constexpr double distantPastSeconds = -63114076800.0;

    static Date fromSecondsSince2001(double s) { return Date{s}; }
    static Date fromUnixSeconds(double unix) { return Date{unix - referenceOffset}; }
    static Date fromDateTime(const QDateTime& dt);
    static Date distantPast() { return Date{distantPastSeconds}; }

    double unixSeconds() const { return seconds + referenceOffset; }
    // Millisecond precision: what QDateTime can hold.
    QDateTime toDateTime() const;
    bool isFinite() const;

    Date addingSeconds(double s) const { return Date{seconds + s}; }
    double secondsSince(Date other) const { return seconds - other.seconds; }

    friend bool operator==(const Date&, const Date&) = default;
    friend auto operator<=>(const Date& a, const Date& b) { return a.seconds <=> b.seconds; }
};

} // namespace kavel
