#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>

namespace kavel {

// Reads what users type into time fields and writes the short duration between two of them.
// Invalid input never fails: it gives no value or the empty text, and callers decide what to show.
class TimeInput {
public:
    // The duration grammar: an optional hour amount ("1", "1.5", "1,5") with "h", "std" or
    // "godz" (the last two optionally with "."), then an optional whole number of minutes with
    // "min", "min." or "m". ICU syntax; applied to the trimmed, lower-cased text.
    static inline const QString durationPattern = QStringLiteral(
        R"(^(?:([0-9]+(?:[.,][0-9]+)?)\s*(?:h|std\.?|godz\.?)\s*)?(?:([0-9]+)\s*(?:min\.?|m)\s*)?$)");

    // "H:MM" or "HH:MM" to a minute of day 0 to 1440 (24:00 is the only hour-24 time). Spaces
    // and tabs around the text are ignored; a line break anywhere makes it invalid.
    static std::optional<std::int64_t> parse(QStringView text);
    // What people type into a clock field besides "H:MM": the hour and minute run together
    // ("930", "0930"), or parted by "h" or "." ("9h30", "10h15", "9.30"), and a whole hour with
    // "h" ("9h"). The minutes always take two digits; the same range as `parse`.
    static std::optional<std::int64_t> parseTyped(QStringView text);
    // Bare minutes ("45"), or hours and minutes ("45m", "1h 20m", "1,5h", "2 std", "1 godz. 5 min")
    // to a whole number of minutes 1 to 1440.
    static std::optional<std::int64_t> parseDuration(QStringView text);
    // "45m", "1h 20m" or "2h" between two clock texts; empty when either is invalid or the end is
    // not after the start. The same in every language.
    static QString durationText(QStringView start, QStringView end);
};

} // namespace kavel
