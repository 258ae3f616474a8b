/*
 * Checks how clock texts, hastily typed clock texts and durations become minute counts, and how
 * two clock texts become a written duration. Each parsing test runs a table of ParseCase rows
 * through one TimeInput function and compares the optional results, where nullopt means the text
 * is refused. The parsers differ in strictness, so a text can change its result between tables:
 * parse refuses "930", while parseTyped reads it as 570.
 */
#include "domain/features/TimeInput.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <optional>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

// For clock texts expected is the minute of the day, for durations a length in minutes; nullopt
// marks a text that must be refused.
struct ParseCase {
    QString input;
    std::optional<std::int64_t> expected;
};

// GoogleTest finds PrintTo through the namespace of its argument, so it must stay in the namespace
// of ParseCase. It lets testing::PrintToString name the failing row by its input.
void PrintTo(const ParseCase& c, std::ostream* os)
{
    *os << '"' << c.input.toStdString() << '"';
}

TEST(TimeInput, ParsesClockTexts)
{
    // The value is hour * 60 + minute, so "9:5" gives 9 * 60 + 5 = 545. Extra leading zeros change
    // nothing, and 24:00 is accepted as the end of the day while 24:01 is not. Surrounding spaces
    // and tabs are dropped, but a line break at either end makes the text invalid.
    const std::vector<ParseCase> cases = {
        {u"9:30"_qs, 570},
        {u" 09:30 "_qs, 570},
        {u"\t09:30\u00a0\u2003"_qs, 570}, // tabs and every kind of space around it
        {u"0:00"_qs, 0},
        {u"00:00"_qs, 0},
        {u"24:00"_qs, 1440},
        {u"23:59"_qs, 1439},
        {u"9:5"_qs, 545},
        {u"0009:030"_qs, 570},
        {u"24:01"_qs, std::nullopt},
        {u"25:00"_qs, std::nullopt},
        {u"23:60"_qs, std::nullopt},
        {u"930"_qs, std::nullopt},
        {u"9:30:00"_qs, std::nullopt},
        {u":30"_qs, std::nullopt},
        {u"9:"_qs, std::nullopt},
        {u":"_qs, std::nullopt},
        {u""_qs, std::nullopt},
        {u"-1:30"_qs, std::nullopt},
        {u"9:-5"_qs, std::nullopt},
        // A sign is no part of a clock time, even where the value would be in range.
        {u"+9:30"_qs, std::nullopt},
        {u"+9:00"_qs, std::nullopt},
        {u"-0:30"_qs, std::nullopt},
        {u"9:+05"_qs, std::nullopt},
        {u"9:-0"_qs, std::nullopt},
        {u"-0:00"_qs, std::nullopt},
        {u"9 :30"_qs, std::nullopt},
        {u"9: 30"_qs, std::nullopt},
        {u"09:30\n"_qs, std::nullopt},
        {u"\n09:30"_qs, std::nullopt},
        {u"09:30\u2028"_qs, std::nullopt},
        {u"++9:30"_qs, std::nullopt},
        {u"9:3a"_qs, std::nullopt},
        {u"\u0669:30"_qs, std::nullopt}, // Arabic-Indic nine is no ASCII digit
        {u"９:30"_qs, std::nullopt},      // nor is a full-width one
        {u"99999999999999999999:00"_qs, std::nullopt},
        {u"-9223372036854775808:00"_qs, std::nullopt},
        {u"9223372036854775807:00"_qs, std::nullopt},
        {u"9:9223372036854775807"_qs, std::nullopt},
    };
    for (const ParseCase& c : cases)
        EXPECT_EQ(TimeInput::parse(c.input), c.expected) << testing::PrintToString(c);
}

TEST(TimeInput, ReadsTheShortFormsTypedIntoAClockField)
{
    // Without a separator the last two digits are the minutes: "930" splits into 9 and 30, "960"
    // fails on minute 60, and "93" is too short to split. An "h" may end the text, so "9h" is 540,
    // but a dot may not.
    const std::vector<ParseCase> cases = {
        {u"9:30"_qs, 570},
        {u"930"_qs, 570},
        {u"0930"_qs, 570},
        {u" 1015\t"_qs, 615},
        {u"9h30"_qs, 570},
        {u"10h15"_qs, 615},
        {u"10H15"_qs, 615},
        {u"9h"_qs, 540},
        {u"9.30"_qs, 570},
        {u"2400"_qs, 1440},
        {u"0000"_qs, 0},
        // The minutes take two digits: "9h3" and "9.3" are still being typed.
        {u"9h3"_qs, std::nullopt},
        {u"9.3"_qs, std::nullopt},
        {u"9."_qs, std::nullopt},
        {u"h30"_qs, std::nullopt},
        {u"93"_qs, std::nullopt},
        {u"9"_qs, std::nullopt},
        {u"12345"_qs, std::nullopt},
        {u"960"_qs, std::nullopt},
        {u"2401"_qs, std::nullopt},
        {u"25h00"_qs, std::nullopt},
        {u"123h00"_qs, std::nullopt},
        {u"9h30h"_qs, std::nullopt},
        {u"-930"_qs, std::nullopt},
        {u"9.30.1"_qs, std::nullopt},
        {u""_qs, std::nullopt},
    };
    for (const ParseCase& c : cases)
        EXPECT_EQ(TimeInput::parseTyped(c.input), c.expected) << testing::PrintToString(c);
}

TEST(TimeInput, ParsesDurations)
{
    // Accepted results lie between 1 and 1440 minutes. Hours come before minutes, and only the
    // hours may have a fraction, which must come to whole minutes: 0.1 * 60 = 6 passes, 1.3333 *
    // 60 = 79.998 does not. A bare number counts as minutes only when it stands alone, so "1h 20"
    // is refused. The row with 400 zeros holds an hour part too small for a double, and just its 5
    // minutes remain.
    const std::vector<ParseCase> cases = {
        {u"45"_qs, 45},
        {u"007"_qs, 7},
        {u" 45 \n"_qs, 45},
        {u"1440"_qs, 1440},
        {u"0"_qs, std::nullopt},
        {u"1441"_qs, std::nullopt},
        {u"+30"_qs, std::nullopt},
        {u"-30"_qs, std::nullopt},
        {u"45m"_qs, 45},
        {u"45 min"_qs, 45},
        {u"45 MIN."_qs, 45},
        {u"1h"_qs, 60},
        {u"1h 20m"_qs, 80},
        {u"1h20m"_qs, 80},
        {u"1,5h"_qs, 90},
        {u"1.5 h"_qs, 90},
        {u"2 Std."_qs, 120},
        {u"2 std"_qs, 120},
        {u"1 godz 5 min"_qs, 65},
        {u"1 godz. 5 min."_qs, 65},
        {u"1h 20m  "_qs, 80},
        {u"1h\t20m"_qs, 80},
        {u"24h"_qs, 1440},
        {u"23h 60m"_qs, 1440},
        {u"1440m"_qs, 1440},
        {u"24h 1m"_qs, std::nullopt},
        {u"0h"_qs, std::nullopt},
        {u"0m"_qs, std::nullopt},
        {u"0.1h"_qs, 6},
        {u"0,25h"_qs, 15},
        {u"1.3333h"_qs, std::nullopt},
        {u"0.01h"_qs, std::nullopt}, // 0.6 minutes
        {u"20 minutes"_qs, std::nullopt},
        {u"1 hour"_qs, std::nullopt},
        {u""_qs, std::nullopt},
        {u"   "_qs, std::nullopt},
        {u"1h 20"_qs, std::nullopt},
        {u"20m 1h"_qs, std::nullopt},
        {u"1.h"_qs, std::nullopt},
        {u".5h"_qs, std::nullopt},
        {u"1.5m"_qs, std::nullopt},
        {u"h"_qs, std::nullopt},
        {u"1hh"_qs, std::nullopt},
        {u"1std.."_qs, std::nullopt},
        {u"45m\nx"_qs, std::nullopt},
        {u"１h"_qs, std::nullopt},
        // Amounts far beyond any range are none, not an overflow.
        {u"99999999999999999999"_qs, std::nullopt},
        {u"99999999999999999999m"_qs, std::nullopt},
        {QString(400, u'9') + u"h"_qs, std::nullopt},
        {u"0."_qs + QString(400, u'0') + u"1h 5m"_qs, 5},
        {u"00000000000000000000000000045m"_qs, 45},
        {u"1h"_qs + QString(1000, u' ') + u"20m"_qs, 80},
        // Megabyte-long texts end in none, neither a crash nor a hang.
        {u"1h"_qs + QString(1 << 20, u' ') + u"x"_qs, std::nullopt},
        {QString(1 << 20, u'7') + u"m"_qs, std::nullopt},
    };
    for (const ParseCase& c : cases)
        EXPECT_EQ(TimeInput::parseDuration(c.input), c.expected) << testing::PrintToString(c);
}

TEST(TimeInput, DurationPatternIsTheDocumentedExpression)
{
    // Every backslash is one character: 87 in all.
    EXPECT_EQ(TimeInput::durationPattern.size(), 87);
    // Both groups are optional, so the expression alone would match an empty text, and it has no
    // match for a bare "45". It also spells the units in lower case. The results for "", "45" and
    // "45 MIN." in the table above therefore depend on handling beyond this text.
    EXPECT_EQ(TimeInput::durationPattern,
              u"^(?:([0-9]+(?:[.,][0-9]+)?)\\s*(?:h|std\\.?|godz\\.?)\\s*)?(?:([0-9]+)\\s*(?:min\\.?|m)\\s*)?$"_qs);
}

TEST(TimeInput, WritesTheDurationBetweenTwoClockTexts)
{
    struct Row {
        QString start;
        QString end;
        QString expected;
    };
    // The ends are read as clock texts and subtracted: " 9:5" to "23:59 " is 1439 - 545 = 894
    // minutes, written as 14h 54m. A part that is zero is left out. Equal, reversed or unreadable
    // ends give an empty text; QString's == treats null and empty alike, so either would pass.
    const std::vector<Row> rows = {
        {u"09:00"_qs, u"09:45"_qs, u"45m"_qs},   {u"09:00"_qs, u"09:01"_qs, u"1m"_qs},
        {u"09:00"_qs, u"09:59"_qs, u"59m"_qs},   {u"09:00"_qs, u"10:00"_qs, u"1h"_qs},
        {u"09:00"_qs, u"10:20"_qs, u"1h 20m"_qs}, {u"09:00"_qs, u"11:00"_qs, u"2h"_qs},
        {u"0:00"_qs, u"24:00"_qs, u"24h"_qs},    {u" 9:5"_qs, u"23:59 "_qs, u"14h 54m"_qs},
        {u"10:00"_qs, u"10:00"_qs, QString()},   {u"10:00"_qs, u"9:00"_qs, QString()},
        {QString(), u"10:00"_qs, QString()},     {u"10:00"_qs, u"25:00"_qs, QString()},
    };
    for (const Row& r : rows)
        EXPECT_EQ(TimeInput::durationText(r.start, r.end), r.expected) << r.start.toStdString() << " " << r.end.toStdString();
}

} // namespace
} // namespace kavel
