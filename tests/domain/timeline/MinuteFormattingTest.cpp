/*
 * Checks how minutes become clock texts and duration labels, and how an instant becomes a minute
 * of its day. Clock texts wrap around the day, labels are built in the current interface language,
 * and the minute depends on the calendar's time zone. The extreme 64-bit values run through the
 * first two to show that nothing overflows.
 */
#include "domain/timeline/TimelineLogic.h"

#include "foundation/core/Calendar.h"
#include "support/TestSupport.h"
#include "foundation/l10n/AppLocalization.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

constexpr std::int64_t int64Max = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t int64Min = std::numeric_limits<std::int64_t>::min();

TEST(TimelineLogicFormat, PrintsOnlyExactly1440AsEndOfDayAndWrapsEverythingElse)
{
    // Wrapping must bring negative remainders back into the day: -1441 leaves -1, and adding 1440
    // gives 1439, which prints as 23:59.
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "00:00"},   {5, "00:05"},   {615, "10:15"},  {1439, "23:59"},  {1440, "24:00"},  {1441, "00:01"},
        {2880, "00:00"}, {-1, "23:59"}, {-30, "23:30"}, {-1440, "00:00"}, {-1441, "23:59"},
    };
    for (const auto& [minute, text] : cases)
        EXPECT_EQ(TimelineLogic::format(minute), QString::fromLatin1(text)) << minute;
    // The extremes wrap like any other value: 2^63 - 1 = 1087 (mod 1440), -2^63 = 352 (mod 1440).
    EXPECT_EQ(TimelineLogic::format(int64Max), QStringLiteral("18:07"));
    // The C++ remainder here is -1088; adding 1440 gives 352, or 5 * 60 + 52.
    EXPECT_EQ(TimelineLogic::format(int64Min), QStringLiteral("05:52"));
}

TEST(TimelineLogicDurationLabel, UsesMinutesBelowAnHourAndHoursWithAnOptionalRest)
{
    struct Case {
        std::int64_t minutes;
        QString expected;
    };
    // Negative lengths count as below an hour, so -120 stays in minutes and is not split into
    // hours. From 60 on the rest is named only when it is not zero: 135 is 2 h and 15 min, 1440
    // just 24 h.
    const Case cases[] = {
        {0, l10n(u"%@ Min.", {QStringLiteral("0")})},
        {59, l10n(u"%@ Min.", {QStringLiteral("59")})},
        {-5, l10n(u"%@ Min.", {QStringLiteral("-5")})},
        {-120, l10n(u"%@ Min.", {QStringLiteral("-120")})},
        {60, l10n(u"%@ h", {QStringLiteral("1")})},
        {61, l10n(u"%@ h %@ Min.", {QStringLiteral("1"), QStringLiteral("1")})},
        {135, l10n(u"%@ h %@ Min.", {QStringLiteral("2"), QStringLiteral("15")})},
        {1440, l10n(u"%@ h", {QStringLiteral("24")})},
        {123456789, l10n(u"%@ h %@ Min.", {QStringLiteral("2057613"), QStringLiteral("9")})},
        {int64Max, l10n(u"%@ h %@ Min.", {QStringLiteral("153722867280912930"), QStringLiteral("7")})},
        {int64Min, l10n(u"%@ Min.", {QStringLiteral("-9223372036854775808")})},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TimelineLogic::durationLabel(c.minutes), c.expected) << c.minutes;
}

TEST(TimelineLogicDurationLabel, FollowsTheInterfaceLanguageAtEveryCall)
{
    // Taken before the switch, as the text that the later label must differ from.
    const QString english = TimelineLogic::durationLabel(90);
    test::ScopedLanguage polish(AppLanguage::pl);
    const QString rendered = TimelineLogic::durationLabel(90);
    EXPECT_EQ(rendered, l10n(u"%@ h %@ Min.", {QStringLiteral("1"), QStringLiteral("30")}));
    // The comparison above looks up both sides in Polish, so it would also hold if the switch had
    // no effect; this line rules that out.
    EXPECT_NE(rendered, english);
}

// The minute is read off the local clock, not counted from midnight: at 03:30 after the skipped
// hour only 150 minutes have passed, yet the answer is 210.
TEST(TimelineLogicMinuteOfDay, DropsSecondsAndFollowsTheCalendarsZone)
{
    const Calendar berlin(QTimeZone("Europe/Berlin"));
    const Calendar tokyo(QTimeZone("Asia/Tokyo"));
    const QDate day(2026, 3, 2);

    // The last second of the day still belongs to minute 1439; rounding up would give 1440, which
    // is no minute of the day.
    EXPECT_EQ(TimelineLogic::minuteOfDay(berlin.dateAt(day, 23, 59, 59), berlin), 1439);
    EXPECT_EQ(TimelineLogic::minuteOfDay(berlin.startOfDay(day), berlin), 0);
    EXPECT_EQ(TimelineLogic::minuteOfDay(berlin.dateAt(day, 8, 20, 30), berlin), 500);
    // 08:20 in Berlin (UTC+1 in March) is 16:20 in Tokyo.
    EXPECT_EQ(TimelineLogic::minuteOfDay(berlin.dateAt(day, 8, 20), tokyo), 980);
    // The day summer time starts: 03:30 after the skipped hour.
    EXPECT_EQ(TimelineLogic::minuteOfDay(berlin.dateAt(QDate(2026, 3, 29), 3, 30), berlin), 210);
}

TEST(TimelineLogicMinuteOfDay, AnInstantWithoutLocalTimeCountsAsMidnight)
{
    const Calendar utc(QTimeZone::utc());
    EXPECT_EQ(TimelineLogic::minuteOfDay(Date{std::nan("")}, utc), 0);
    EXPECT_EQ(TimelineLogic::minuteOfDay(Date{std::numeric_limits<double>::infinity()}, utc), 0);
    // A finite number, but far beyond what a date can hold, so testing for NaN and infinity alone
    // would not catch it.
    EXPECT_EQ(TimelineLogic::minuteOfDay(Date{1e300}, utc), 0);
}

} // namespace
} // namespace kavel
