/*
 * Checks the texts and totals that a worklog report derives from its days: title, period, day
 * headings, search hit dates and summary. Some are compared with fixed English and German texts,
 * others with ICU's own output in each app language. The calendar given to the report decides
 * which day a date falls on, and a test::ScopedLanguage sets the language for its scope, so a text
 * has to be requested while that object lives. The last test calls SkeletonDateFormat directly,
 * with the language as an argument.
 */
#include "domain/features/WorklogReport.h"

#include "foundation/core/SkeletonDateFormat.h"
#include "support/TestSupport.h"
#include "foundation/l10n/AppLocalization.h"

#include <gtest/gtest.h>

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <limits>
#include <memory>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

// A named zone keeps the expected dates the same on machines set to other zones.
const QTimeZone berlin("Europe/Berlin");

// ICU's own rendering of a skeleton, through its one-step API, for comparison.
QString icuRendering(Date date, const char16_t* skeleton, AppLanguage language, const QTimeZone& zone)
{
    // ICU functions return early when handed a failed status, so it has to start as success.
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale locale(toText(language).toLatin1().constData());
    std::unique_ptr<icu::DateFormat> format(icu::DateFormat::createInstanceForSkeleton(
        icu::UnicodeString(reinterpret_cast<const UChar*>(skeleton)), locale, status));
    // The marker matches no real date, so an ICU failure shows up as a failed comparison instead
    // of a null dereference.
    if (U_FAILURE(status) || !format)
        return u"<icu failure>"_qs;
    // The format takes ownership of the zone created here, so nothing else may delete it.
    format->adoptTimeZone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zone.id().constData())));
    icu::UnicodeString text;
    // ICU counts milliseconds since the epoch while the date gives seconds, hence the factor of
    // 1000.
    format->format(date.unixSeconds() * 1000.0, text);
    // The length is passed because ICU's buffer need not be null-terminated. QString copies the
    // characters, so the result outlives text.
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

// The date is the start of the day in the calendar's zone, so a report must be given the same
// calendar for its labels to show that day.
ReportDay reportDay(const Calendar& calendar, QDate day, TimeSummary summary = {})
{
    return ReportDay{calendar.startOfDay(day), {}, summary};
}

WorklogSearchResult searchHit(Date day)
{
    TimeBlock block;
    block.id = QUuid::createUuid();
    return WorklogSearchResult{day, block};
}

// Five days, from Monday, 3 March to Friday, 7 March 2025, all within one year, so day headings
// show no year.
WorklogReport weekReport(const Calendar& calendar)
{
    WorklogReport report;
    report.calendar = calendar;
    for (int i = 0; i < 5; ++i)
        report.days.push_back(reportDay(calendar, QDate(2025, 3, 3).addDays(i)));
    return report;
}

TEST(WorklogReport, TitleFollowsTheNumberOfDaysUnlessOverridden)
{
    const Calendar calendar(berlin);
    WorklogReport report;
    report.calendar = calendar;
    for (const AppLanguage language : allAppLanguages) {
        const test::ScopedLanguage scoped(language);
        // The same report serves all languages, so each round starts without days; the reset at
        // the end keeps the override out of the next round.
        report.days.clear();
        EXPECT_EQ(report.title(), l10n(u"Wochenbericht"));
        report.days.push_back(reportDay(calendar, QDate(2025, 3, 3)));
        EXPECT_EQ(report.title(), l10n(u"Tätigkeitsnachweis"));
        report.days.push_back(reportDay(calendar, QDate(2025, 3, 4)));
        report.days.push_back(reportDay(calendar, QDate(2025, 3, 5)));
        EXPECT_EQ(report.title(), l10n(u"Wochenbericht"));
        // An override is returned as it is, with its reference-like characters and in every
        // language, although three days would otherwise give the weekly title.
        report.titleOverride = u"März für #[Kunde]"_qs;
        EXPECT_EQ(report.title(), u"März für #[Kunde]"_qs);
        report.titleOverride.reset();
    }
    // The two titles differ in every language, so the count really decides.
    const test::ScopedLanguage german(AppLanguage::de);
    EXPECT_EQ(l10n(u"Tätigkeitsnachweis"), u"Tätigkeitsnachweis"_qs);
    EXPECT_NE(l10n(u"Tätigkeitsnachweis"), l10n(u"Wochenbericht"));
}

TEST(WorklogReport, PeriodShowsFixedEnglishAndGermanDates)
{
    // One report is read under both languages, which shows that its texts are made on request and
    // not fixed when it is built.
    const WorklogReport report = weekReport(Calendar(berlin));
    {
        const test::ScopedLanguage english(AppLanguage::en);
        EXPECT_EQ(report.period(), u"Mar 3, 2025 \u2013 Mar 7, 2025"_qs);
        EXPECT_EQ(report.dayLabel(report.days[0].date), u"Monday, March 3"_qs);
    }
    {
        const test::ScopedLanguage german(AppLanguage::de);
        EXPECT_EQ(report.period(), u"3. März 2025 \u2013 7. März 2025"_qs);
        EXPECT_EQ(report.dayLabel(report.days[4].date), u"Freitag, 7. März"_qs);
    }
}

TEST(WorklogReport, DayHeadingsCarryTheYearOnlyOverARangeThatCrossesOne)
{
    const Calendar calendar(berlin);
    WorklogReport report = weekReport(calendar);
    const Date december = calendar.date(QDate(2021, 12, 20), 0);
    const Date january = calendar.date(QDate(2022, 1, 3), 0);
    // The years of the report's days decide, not the date that is passed: the same December day
    // has its year here and loses it once the January day is removed.
    report.days = {ReportDay{december, {}, {}}, ReportDay{january, {}, {}}};
    {
        const test::ScopedLanguage english(AppLanguage::en);
        EXPECT_EQ(report.dayLabel(december), u"Monday, December 20, 2021"_qs);
        EXPECT_EQ(report.dayLabel(january), u"Monday, January 3, 2022"_qs);
    }
    for (const AppLanguage language : allAppLanguages) {
        const test::ScopedLanguage scoped(language);
        // A skeleton names the wanted fields only; their order and punctuation come from the
        // locale. The added y is what brings in the year.
        EXPECT_EQ(report.dayLabel(december), icuRendering(december, u"yEEEEdMMMM", language, berlin));
    }
    // Within one year, as before: no year.
    report.days.pop_back();
    const test::ScopedLanguage german(AppLanguage::de);
    EXPECT_EQ(report.dayLabel(december), u"Montag, 20. Dezember"_qs);
}

TEST(WorklogReport, LabelsFollowTheInterfaceLanguageAsIcuWritesIt)
{
    const Calendar calendar(berlin);
    const WorklogReport report = weekReport(calendar);
    const Date monday = report.days.front().date;
    const Date friday = report.days.back().date;
    for (const AppLanguage language : allAppLanguages) {
        const test::ScopedLanguage scoped(language);
        // Each end of the period is formatted on its own and joined with a spaced en dash, so the
        // year appears twice, unlike in a text from ICU's interval formatting.
        EXPECT_EQ(report.period(), icuRendering(monday, u"dMMMy", language, berlin) + u" \u2013 "_qs +
                                       icuRendering(friday, u"dMMMy", language, berlin))
            << toText(language).toStdString();
        const QString heading = report.dayLabel(friday);
        EXPECT_EQ(heading, icuRendering(friday, u"EEEEdMMMM", language, berlin));
        EXPECT_FALSE(heading.contains(u"2025"_qs)) << heading.toStdString();
        // A search hit carries just its day, so the calendar that supplies the zone is passed in.
        EXPECT_EQ(searchHit(monday).dateLabel(calendar),
                  icuRendering(monday, u"dMMMy", language, berlin));
    }
}

TEST(WorklogReport, PeriodOfNoneOrOneDayAndTakenByPosition)
{
    const test::ScopedLanguage english(AppLanguage::en);
    const Calendar calendar(berlin);
    WorklogReport report;
    report.calendar = calendar;
    EXPECT_EQ(report.period(), QString());
    report.days.push_back(reportDay(calendar, QDate(2025, 3, 7)));
    EXPECT_EQ(report.period(), u"Mar 7, 2025"_qs);
    // First and last by position, even when the builder's order is not ascending.
    report.days.push_back(reportDay(calendar, QDate(2025, 3, 5)));
    report.days.push_back(reportDay(calendar, QDate(2025, 3, 3)));
    EXPECT_EQ(report.period(), u"Mar 7, 2025 \u2013 Mar 3, 2025"_qs);
}

TEST(WorklogReport, SummaryAddsEveryFieldOfTheDays)
{
    const Calendar calendar(berlin);
    WorklogReport report;
    report.calendar = calendar;
    EXPECT_EQ(report.summary(), TimeSummary{});
    // The fields add up separately, for example worked 120 + 90 = 210 and missing 40 + 60 = 100.
    // Different values in each field would reveal a mix-up.
    report.days.push_back(reportDay(calendar, QDate(2025, 3, 3), {120, 130, 10, 15, 5, 3, 40, 2}));
    report.days.push_back(reportDay(calendar, QDate(2025, 3, 4), {90, 95, 20, 30, 1, 4, 60, 3}));
    EXPECT_EQ(report.summary(), (TimeSummary{210, 225, 30, 45, 6, 7, 100, 5}));
}

TEST(WorklogReport, DatesAreTheDaysOfTheCalendarsZoneNotOfTheMachine)
{
    const test::ScopedLanguage english(AppLanguage::en);
    // Zones on both sides of UTC, far enough that the UTC date of the midnight differs, and a day
    // whose midnight a DST gap skips (the day starts at 01:00).
    struct Row {
        const char* zone;
        QDate day;
        QString expected;
    };
    // In Kiritimati, at UTC+14, midnight on 3 March is 10:00 UTC on 2 March, so formatting in UTC
    // would print the day before.
    const std::vector<Row> rows = {
        {"Pacific/Kiritimati", QDate(2025, 3, 3), u"Mar 3, 2025"_qs},
        {"Pacific/Pago_Pago", QDate(2025, 3, 3), u"Mar 3, 2025"_qs},
        {"Asia/Tokyo", QDate(2024, 12, 31), u"Dec 31, 2024"_qs},
        {"America/Sao_Paulo", QDate(2018, 11, 4), u"Nov 4, 2018"_qs},
        {"UTC", QDate(2025, 1, 1), u"Jan 1, 2025"_qs},
    };
    for (const Row& row : rows) {
        const QTimeZone zone(row.zone);
        // A zone unknown to Qt ends the test here, before dates are computed from an invalid zone.
        ASSERT_TRUE(zone.isValid()) << row.zone;
        const Calendar calendar(zone);
        const Date key = calendar.startOfDay(row.day);
        EXPECT_EQ(searchHit(key).dateLabel(calendar), row.expected) << row.zone;
        WorklogReport report;
        report.calendar = calendar;
        report.days.push_back({key, {}, {}});
        EXPECT_EQ(report.period(), row.expected) << row.zone;
    }
}

TEST(SkeletonDateFormat, ZonesIcuDoesNotNameStillGiveTheRightDay)
{
    // A bare offset zone: ICU knows no such id, the offset must still decide the day.
    const QTimeZone plusThirteen(13 * 3600);
    ASSERT_TRUE(plusThirteen.isValid());
    const Calendar calendar(plusThirteen);
    // Midnight at UTC+13 is 11:00 UTC on 2 March. If the offset were lost on the way to ICU, the
    // text would read Mar 2.
    const Date key = calendar.startOfDay(QDate(2025, 3, 3));
    EXPECT_EQ(SkeletonDateFormat::format(key, u"dMMMy", u"en", plusThirteen), u"Mar 3, 2025"_qs);
    // Dates out of every range write nothing rather than garbage.
    EXPECT_EQ(SkeletonDateFormat::format(Date{std::numeric_limits<double>::quiet_NaN()}, u"dMMMy", u"en", berlin),
              QString());
}

} // namespace
} // namespace kavel
