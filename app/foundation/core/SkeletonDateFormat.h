#pragma once

#include "foundation/core/Date.h"

#include <QString>
#include <QTimeZone>

#include <optional>
#include <span>

namespace kavel {

// Writes an instant through a CLDR date-format skeleton ("dMMMy", "EEEEdMMMM"...): ICU picks the
// locale's own field order and punctuation for the skeleton. Gregorian calendar, no
// capitalisation context. Safe to call from any thread. With ICU 72, the everyday pairs of language
// and skeleton are written from a table of its patterns with Qt's own names, the same text without
// ICU's formatter, whose data costs megabytes of memory from the first window on.
class SkeletonDateFormat {
public:
    // `localeIdentifier` is an ICU locale id such as "en" or "de"; `zone` decides the day and time
    // the fields show. Never fails: should ICU refuse, the local date is written as yyyy-MM-dd.
    static QString format(Date instant, QStringView skeleton, QStringView localeIdentifier, const QTimeZone& zone);
    // Two instants as one range through a skeleton, in the locale's own interval form: fields
    // both share are written once ("Mar 3 – 9, 2025", "3.–9. März 2025"), a range within one
    // day of the skeleton's fields is that day alone. Never fails: should ICU refuse, both are
    // written through `format` and joined by an en dash.
    static QString interval(Date from, Date to, QStringView skeleton, QStringView localeIdentifier,
                            const QTimeZone& zone);
    // The locale's medium date style, no time ("7 Mar 2025", "07.03.2025").
    static QString mediumDate(Date instant, QStringView localeIdentifier, const QTimeZone& zone);
};

namespace detail {

// One pair of the table and the pattern ICU's pattern generator gives for it.
struct SkeletonPattern {
    QStringView localeIdentifier;
    QStringView skeleton;
    QStringView pattern;
};

std::span<const SkeletonPattern> tabledSkeletonPatterns();
// The table holds the patterns of ICU 72's pattern generator: with another ICU, whose CLDR data
// may give a pair another pattern, every pair goes through ICU, so that the table's dates and
// ICU's ranges and medium dates never show two forms of one date.
inline constexpr int tabledIcuMajorVersion = 72;
bool tableServes(int icuMajorVersion);
// The major version of the ICU the program runs with.
int icuMajorVersion();
// The two ways `format` can go, each alone, so that they can be held against each other: the
// table's (none for a pair outside it) and ICU's.
std::optional<QString> tabledSkeletonFormat(Date instant, QStringView skeleton, QStringView localeIdentifier,
                                            const QTimeZone& zone);
QString icuSkeletonFormat(Date instant, QStringView skeleton, QStringView localeIdentifier, const QTimeZone& zone);

} // namespace detail

} // namespace kavel
