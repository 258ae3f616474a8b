#include "foundation/core/Calendar.h"
#include "foundation/core/DatePatternWriter.h"
#include "foundation/core/SkeletonDateFormat.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <unicode/uvernum.h>

#include <vector>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

// The first second of every day of a leap year and a common year, the last second of each day
// there that is not 24 hours long, and both of a few far days: the first day of year 1, either
// side of the 1582 calendar reform, the last day before 1970 and the last of year 9999; and the
// stored forms' distant past, which is still 1 BC west of Greenwich.
std::vector<Date> daysEdges(const Calendar& calendar)
{
    std::vector<Date> instants{Date::distantPast()};
    const auto addDay = [&](QDate day, bool withLastSecond) {
        instants.push_back(calendar.startOfDay(day));
        if (withLastSecond)
            instants.push_back(calendar.startOfDay(day.addDays(1)).addingSeconds(-1));
    };
    for (QDate day(2024, 1, 1); day < QDate(2026, 1, 1); day = day.addDays(1))
        addDay(day, calendar.dayLength(day) != 86400);
    for (const QDate day : {QDate(1, 1, 1), QDate(1582, 10, 14), QDate(1582, 10, 15), QDate(1969, 12, 31),
                            QDate(9999, 12, 31)})
        addDay(day, true);
    return instants;
}

// With the ICU whose patterns the table holds, every row writes what ICU writes; with another ICU
// the table is not used, and the format is ICU's own.
TEST(SkeletonDateFormat, TabledPairsWriteWhatIcuWrites)
{
    const bool tabled = detail::tableServes(detail::icuMajorVersion());
    // Santiago moves its clocks at midnight (a day that starts at 1:00, one that starts twice).
    for (const QTimeZone& zone : {QTimeZone("America/Santiago"), QTimeZone("Europe/Berlin")}) {
        SCOPED_TRACE(zone.id().toStdString());
        const std::vector<Date> instants = daysEdges(Calendar(zone));
        for (const detail::SkeletonPattern& row : detail::tabledSkeletonPatterns()) {
            for (const Date instant : instants) {
                const std::optional<QString> own =
                    tabled ? detail::tabledSkeletonFormat(instant, row.skeleton, row.localeIdentifier, zone)
                           : SkeletonDateFormat::format(instant, row.skeleton, row.localeIdentifier, zone);
                const QString icu = detail::icuSkeletonFormat(instant, row.skeleton, row.localeIdentifier, zone);
                if (own != icu) {
                    // The first difference of a pair is enough to find the fault.
                    ADD_FAILURE() << row.localeIdentifier.toString().toStdString() << " "
                                  << row.skeleton.toString().toStdString() << " at " << std::fixed
                                  << instant.unixSeconds() << " s from 1970: " << own.value_or(u"(none)"_qs).toStdString()
                                  << " but ICU writes "
                                  << icu.toStdString();
                    break;
                }
            }
        }
    }
}

// The table's patterns are ICU 72's: an ICU of a later or earlier distribution writes every pair
// itself, and the program runs on the one the table serves or on ICU alone.
TEST(SkeletonDateFormat, TheTableServesOnlyTheIcuWhosePatternsItHolds)
{
    EXPECT_TRUE(detail::tableServes(72));
    for (const int other : {71, 73, 74, 76})
        EXPECT_FALSE(detail::tableServes(other)) << other;
    EXPECT_EQ(detail::icuMajorVersion(), U_ICU_VERSION_MAJOR_NUM);
}

TEST(SkeletonDateFormat, EveryPathWritesTheDayOfTheZonesTheProgramKnows)
{
    // ICU's own zone data can be older than the system's: Cairo moved its clocks again from 2023.
    // The day ICU writes is still the day the program's calendar makes, in the table's pairs and
    // the others, for single days, ranges and the medium style alike.
    for (const QTimeZone& zone : {QTimeZone("Africa/Cairo"), QTimeZone("America/Santiago")}) {
        SCOPED_TRACE(zone.id().toStdString());
        const Calendar calendar(zone);
        for (QDate day(2024, 1, 1); day < QDate(2025, 1, 1); day = day.addDays(1)) {
            const Date first = calendar.startOfDay(day);
            const Date last = calendar.startOfDay(day.addDays(1)).addingSeconds(-1);
            const QString expected = day.toString(u"MMM d, yyyy"_qs);
            for (const Date instant : {first, last}) {
                const std::vector<std::pair<const char*, QString>> written{
                    {"table", detail::tabledSkeletonFormat(instant, u"yMMMd", u"en", zone).value_or(QString())},
                    {"ICU", detail::icuSkeletonFormat(instant, u"yMMMd", u"en", zone)},
                    {"medium", SkeletonDateFormat::mediumDate(instant, u"en", zone)},
                    {"range", SkeletonDateFormat::interval(instant, instant, u"yMMMd", u"en", zone)}};
                for (const auto& [path, text] : written) {
                    if (text != expected) {
                        ADD_FAILURE() << path << " at " << std::fixed << instant.unixSeconds()
                                      << " s from 1970: " << text.toStdString() << " for "
                                      << expected.toStdString();
                        return;
                    }
                }
            }
        }
    }
}

// Every skeleton is written as the language has it, whether the table writes it (months then
// take their case from their place: Polish ones are genitive after a day, nominative alone) or a
// pair outside the table goes through ICU.
TEST(SkeletonDateFormat, WritesEachSkeletonFromTheTableOrThroughIcu)
{
    const QTimeZone berlin("Europe/Berlin");
    const Calendar calendar(berlin);
    const Date christmasEve = calendar.dateAt(QDate(2026, 12, 24), 12, 0);
    const Date march = calendar.dateAt(QDate(2026, 3, 3), 14, 5);
    const struct {
        const char16_t* locale;
        const char16_t* skeleton;
        Date instant;
        const char16_t* text;
        bool tabled;
    } rows[] = {
        {u"pl", u"dMMMM", christmasEve, u"24 grudnia", true},
        {u"pl", u"yMMMM", christmasEve, u"grudzień 2026", true},
        {u"pl", u"dMMM", christmasEve, u"24 gru", true},
        {u"pl", u"EEEE", christmasEve, u"czwartek", true},
        {u"de", u"EEEEdMMMM", christmasEve, u"Donnerstag, 24. Dezember", true},
        {u"de", u"dMMM", christmasEve, u"24. Dez.", true},
        {u"fr", u"EEEdMMM", christmasEve, u"jeu. 24 déc.", true},
        {u"en", u"dMMMM", christmasEve, u"December 24", true},
        {u"en_US", u"yMMMd", christmasEve, u"Dec 24, 2026", true},
        {u"es", u"dMMMM", march, u"3 de marzo", false},
        {u"de", u"yMMMdjmm", march, u"3. März 2026, 14:05", false},
        {u"de_DE", u"dMMM", march, u"3. März", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(QString::fromUtf16(row.locale).toStdString() + " " +
                     QString::fromUtf16(row.skeleton).toStdString());
        const QString text = QString::fromUtf16(row.text);
        EXPECT_EQ(detail::tabledSkeletonFormat(row.instant, row.skeleton, row.locale, berlin),
                  row.tabled ? std::optional<QString>(text) : std::nullopt);
        EXPECT_EQ(SkeletonDateFormat::format(row.instant, row.skeleton, row.locale, berlin), text);
    }
}

TEST(DatePatternWriter, WritesTheFieldsItKnowsAndNothingElse)
{
    const QLocale german(QStringLiteral("de"));
    const struct {
        const char16_t* pattern;
        QDate day;
        std::optional<QString> text;
    } rows[] = {
        {u"dd.MM.yyyy", QDate(2026, 3, 3), u"03.03.2026"_qs},
        {u"d.M.y", QDate(2026, 3, 3), u"3.3.2026"_qs},
        {u"EEE ccc cccc MMM LLL", QDate(2026, 3, 3), u"Di. Di Dienstag März Mär"_qs},
        {u"d 'de' MMMM", QDate(2026, 3, 3), u"3 de März"_qs},
        {u"'o''clock' ''d'' 'yy'", QDate(2026, 3, 3), u"o'clock '3' yy"_qs},
        // Before its reform the Gregorian calendar of ICU counts Julian days: the day before
        // 15 October 1582 is 4 October.
        {u"EEEE, d. MMMM y", QDate(1582, 10, 15), u"Freitag, 15. Oktober 1582"_qs},
        {u"EEEE, d. MMMM y", QDate(1582, 10, 14), u"Donnerstag, 4. Oktober 1582"_qs},
        {u"d.M.yyyy", QDate(1, 1, 1), u"3.1.0001"_qs},
        {u"d.M.y", QDate(1, 1, 1).addDays(-3), u"31.12.1"_qs},
        {u"yy", QDate(2026, 3, 3), std::nullopt},
        {u"cc", QDate(2026, 3, 3), std::nullopt},
        {u"d. MMMMM", QDate(2026, 3, 3), std::nullopt},
        {u"H:mm", QDate(2026, 3, 3), std::nullopt},
        {u"y", QDate(10000, 1, 1), std::nullopt},
        {u"y", QDate(-10000, 1, 1), std::nullopt},
        {u"y", QDate(), std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(QString::fromUtf16(row.pattern).toStdString());
        EXPECT_EQ(DatePatternWriter::write(row.pattern, row.day, german), row.text);
    }
}

} // namespace
} // namespace kavel
