// The header's period and comparison menus on the real screen, and the date texts they show.
#include "StatisticsPanelsFixture.h"

#include "statistics/view/StatisticsTexts.h"
#include "store/WorklogStoreStatistics.h"

namespace kavel::test {
namespace KAVEL_TEST_SCOPE {

// Checks two layers of the header: first the function that turns a date range into text, in four
// languages, then the two menu buttons on an open screen. The screen test works in rounds: a menu
// choice reaches the store's query at once, while the date range and the comparison belong to the
// calculated result and change only after publish(). That is why a check of the query may stand
// directly after choose(), but a check of a new range needs publish() first.
class StatisticsHeaderTest : public StatisticsPanelsFixture {};

TEST(StatisticsDateTexts, OneMonthOfOneYearReadsShortInEachLanguagesOwnFormElseBothDatesInFull)
{
    const Calendar calendar(berlin);
    // Both ends go through dayKey() in the same zone as the calendar above, so the dates come back
    // as the days written here.
    const auto range = [&](QDate a, QDate b) { return StatisticsDateRange{dayKey(a, berlin), dayKey(b, berlin)}; };
    // ICU writes thin and narrow no-break spaces where the locale asks for them.
    const auto text = [](const char16_t* s) { return QString::fromUtf16(s); };
    struct Row {
        AppLanguage language;
        const char* name;
        StatisticsDateRange range;
        QString text;
    };
    // A single day is a range whose ends are equal. English is expected to repeat the number,
    // "18–18", while the other three languages name the day once.
    const StatisticsDateRange day = range({2026, 12, 18}, {2026, 12, 18});
    const StatisticsDateRange month = range({2026, 11, 1}, {2026, 11, 30});
    const StatisticsDateRange months = range({2026, 2, 24}, {2026, 3, 2});
    // Both ends lie in March, so comparing month numbers alone would wrongly pick the short form;
    // the year has to be compared too.
    const StatisticsDateRange years = range({2025, 3, 30}, {2026, 3, 2});
    const Row rows[] = {
        {AppLanguage::en, "one day", day, text(u"Dec 18\u201318, 2026")},
        {AppLanguage::en, "one month", month, text(u"Nov 1\u201330, 2026")},
        {AppLanguage::en, "across months", months, text(u"Feb 24, 2026 \u2013 Mar 2, 2026")},
        {AppLanguage::en, "March of two years", years, text(u"Mar 30, 2025 \u2013 Mar 2, 2026")},
        {AppLanguage::de, "one day", day, text(u"18. Dez. 2026")},
        {AppLanguage::de, "one month", month, text(u"1.\u201330. Nov. 2026")},
        {AppLanguage::de, "across months", months, text(u"24. Feb. 2026 \u2013 2. M\u00E4rz 2026")},
        {AppLanguage::de, "March of two years", years, text(u"30. M\u00E4rz 2025 \u2013 2. M\u00E4rz 2026")},
        {AppLanguage::fr, "one day", day, text(u"18 d\u00E9c. 2026")},
        {AppLanguage::fr, "one month", month, text(u"1\u201330 nov. 2026")},
        {AppLanguage::fr, "across months", months, text(u"24 f\u00E9vr. 2026 \u2013 2 mars 2026")},
        {AppLanguage::fr, "March of two years", years, text(u"30 mars 2025 \u2013 2 mars 2026")},
        {AppLanguage::pl, "one day", day, text(u"18 gru 2026")},
        {AppLanguage::pl, "one month", month, text(u"1\u201330 lis 2026")},
        {AppLanguage::pl, "across months", months, text(u"24 lut 2026 \u2013 2 mar 2026")},
        {AppLanguage::pl, "March of two years", years, text(u"30 mar 2025 \u2013 2 mar 2026")},
    };
    for (const Row& row : rows) {
        ScopedLanguage language(row.language);
        EXPECT_EQ(StatisticsTexts::compactDateRange(row.range, calendar), row.text)
            << toText(row.language).toStdString() << ": " << row.name;
    }
}

TEST_F(StatisticsHeaderTest, ThePeriodReadsItsTitleUntilARangeArrivesAndAllRecordedDatesCompareNothing)
{
    useSmallLog();
    // Set before the screen opens, so the button's first text must already come from the stored
    // query.
    editQuery([](StatisticsQuery& q) { q.period = StatisticsPeriod::week; });
    open();
    auto* period = find<StatisticsButton>(QStringLiteral("statisticsPeriod"));
    EXPECT_EQ(period->text(), title(StatisticsPeriod::week));
    EXPECT_EQ(period->accessibleName(), l10n(u"Period"));
    ASSERT_TRUE(publish());
    // Seven days counted with both ends, from two days back to four ahead: the expectation holds
    // only while the fixture's today is the third day of its week.
    EXPECT_EQ(find<StatisticsButton>(QStringLiteral("statisticsPeriod"))->text(),
              StatisticsTexts::compactDateRange({dayKey(today.addDays(-2), berlin), dayKey(today.addDays(4), berlin)},
                                                Calendar(berlin)));

    choose(openMenu(QStringLiteral("statisticsPeriod")), QStringLiteral("statisticsPeriod-all"));
    EXPECT_EQ(storeStatistics(*store).statisticsQuery().period, StatisticsPeriod::all);
    // The old range stays on the button while the new one is calculated.
    EXPECT_EQ(find<StatisticsButton>(QStringLiteral("statisticsPeriod"))->text(),
              StatisticsTexts::compactDateRange(view->controller().result()->range, Calendar(berlin)));
    ASSERT_TRUE(publish());
    auto* compare = find<StatisticsButton>(QStringLiteral("statisticsCompare"));
    // With all dates there is no earlier period to compare with, so the button is disabled. The
    // query keeps its compare flag, and the label still names the previous period.
    EXPECT_FALSE(compare->isEnabled());
    EXPECT_EQ(compare->text(), l10n(u"Compare: previous period"));
    EXPECT_TRUE(storeStatistics(*store).statisticsQuery().compare);

    // A bounded period makes the comparison available again; the next step needs that, because it
    // opens the compare menu with a real click.
    choose(openMenu(QStringLiteral("statisticsPeriod")), QStringLiteral("statisticsPeriod-month"));
    ASSERT_TRUE(publish());
    choose(openMenu(QStringLiteral("statisticsCompare")), QStringLiteral("statisticsCompareToggle"));
    EXPECT_FALSE(storeStatistics(*store).statisticsQuery().compare);
    ASSERT_TRUE(publish());
    EXPECT_EQ(find<StatisticsButton>(QStringLiteral("statisticsCompare"))->text(), l10n(u"Compare: off"));
    // Switching off has to reach the calculation as well as the label: the new result carries no
    // comparison range.
    EXPECT_FALSE(view->controller().result()->comparisonRange.has_value());
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel::test
