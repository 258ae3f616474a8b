// The header's period and comparison menus on the real screen, and the date texts they show.
#include "StatisticsPanelsFixture.h"

#include "statistics/view/StatisticsTexts.h"

namespace kavel::test {
namespace KAVEL_TEST_SCOPE {

class StatisticsHeaderTest : public StatisticsPanelsFixture {};

TEST(StatisticsDateTexts, OneMonthOfOneYearReadsShortElseBothDatesInFull)
{
    ScopedLanguage language(AppLanguage::en);
    const Calendar calendar(berlin);
    const auto range = [&](QDate a, QDate b) { return StatisticsDateRange{dayKey(a, berlin), dayKey(b, berlin)}; };
    struct Row {
        const char* name;
        StatisticsDateRange range;
        QString text;
    };
    const Row rows[] = {
        {"one week in March", range({2025, 3, 3}, {2025, 3, 9}), QStringLiteral("Mar 3\u20139, 2025")},
        {"one day", range({2025, 3, 3}, {2025, 3, 3}), QStringLiteral("Mar 3\u20133, 2025")},
        {"across a month's end", range({2025, 2, 24}, {2025, 3, 2}), QStringLiteral("Feb 24, 2025 \u2013 Mar 2, 2025")},
        {"March of two years", range({2024, 3, 30}, {2025, 3, 2}), QStringLiteral("Mar 30, 2024 \u2013 Mar 2, 2025")},
    };
    for (const Row& row : rows)
        EXPECT_EQ(StatisticsTexts::compactDateRange(row.range, calendar), row.text) << row.name;
}

TEST_F(StatisticsHeaderTest, ThePeriodReadsItsTitleUntilARangeArrivesAndAllRecordedDatesCompareNothing)
{
    useSmallLog();
    editQuery([](StatisticsQuery& q) { q.period = StatisticsPeriod::week; });
    open();
    auto* period = find<StatisticsButton>(QStringLiteral("statisticsPeriod"));
    EXPECT_EQ(period->text(), title(StatisticsPeriod::week));
    EXPECT_EQ(period->accessibleName(), l10n(u"Period"));
    ASSERT_TRUE(publish());
    EXPECT_EQ(find<StatisticsButton>(QStringLiteral("statisticsPeriod"))->text(),
              StatisticsTexts::compactDateRange({dayKey(today.addDays(-2), berlin), dayKey(today.addDays(4), berlin)},
                                                Calendar(berlin)));

    choose(openMenu(QStringLiteral("statisticsPeriod")), QStringLiteral("statisticsPeriod-all"));
    EXPECT_EQ(store->statisticsQuery().period, StatisticsPeriod::all);
    // The old range stays on the button while the new one is calculated.
    EXPECT_EQ(find<StatisticsButton>(QStringLiteral("statisticsPeriod"))->text(),
              StatisticsTexts::compactDateRange(view->controller().result()->range, Calendar(berlin)));
    ASSERT_TRUE(publish());
    auto* compare = find<StatisticsButton>(QStringLiteral("statisticsCompare"));
    EXPECT_FALSE(compare->isEnabled());
    EXPECT_EQ(compare->text(), l10n(u"Compare: previous period"));
    EXPECT_TRUE(store->statisticsQuery().compare);

    choose(openMenu(QStringLiteral("statisticsPeriod")), QStringLiteral("statisticsPeriod-month"));
    ASSERT_TRUE(publish());
    choose(openMenu(QStringLiteral("statisticsCompare")), QStringLiteral("statisticsCompareToggle"));
    EXPECT_FALSE(store->statisticsQuery().compare);
    ASSERT_TRUE(publish());
    EXPECT_EQ(find<StatisticsButton>(QStringLiteral("statisticsCompare"))->text(), l10n(u"Compare: off"));
    EXPECT_FALSE(view->controller().result()->comparisonRange.has_value());
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel::test
