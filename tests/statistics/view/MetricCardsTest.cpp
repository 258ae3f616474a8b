// The five key figures of a result, in the interface language, and the row on the real screen.
#include "StatisticsViewFixture.h"

#include "domain/timeline/TimelineLogic.h"
#include "statistics/engine/StatisticsResult.h"
#include "statistics/view/StatisticsBlocks.h"
#include "ui/controls/ToneLabel.h"

namespace kavel::test {
namespace KAVEL_TEST_SCOPE {

StatisticsResult figures(std::int64_t minutes, std::optional<std::int64_t> previous = std::nullopt,
                         std::optional<std::int64_t> comparedCurrent = std::nullopt)
{
    StatisticsResult r;
    r.minutes = minutes;
    r.comparisonMinutes = previous;
    r.comparisonCurrentMinutes = comparedCurrent;
    return r;
}

TEST(MetricCards, TheChangeTextSignsItselfAndFollowsTheLanguage)
{
    struct Row {
        const char* name;
        AppLanguage language;
        StatisticsResult result;
        // The percentage, or (empty) "+" and the duration of the gain.
        QString first;
    };
    const Row rows[] = {
        {"a fall, English", AppLanguage::en, figures(150, 200), QStringLiteral("-25.0%")},
        {"a fall, German", AppLanguage::de, figures(150, 200), QStringLiteral("-25,0%")},
        {"a rise, French", AppLanguage::fr, figures(300, 200), QStringLiteral("+50,0%")},
        {"no change, Polish", AppLanguage::pl, figures(200, 200), QStringLiteral("+0,0%")},
        {"nothing before", AppLanguage::de, figures(90, 0), QString()},
        // Only the compared part of the current period counts.
        {"partly compared", AppLanguage::en, figures(900, 100, 150), QStringLiteral("+50.0%")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ScopedLanguage language(row.language);
        const QString first = row.first.isEmpty() ? u'+' + TimelineLogic::durationLabel(90) : row.first;
        EXPECT_EQ(metricFigures(row.result, false)[0].footnote, first + l10n(u" vs previous period"));
    }
    ScopedLanguage language(AppLanguage::en);
    EXPECT_EQ(metricFigures(figures(90), false)[0].footnote, l10n(u"Each minute counts once"));
}

TEST(MetricCards, CoverageRoundsHalvesAwayAndStaysEmptyWithoutAWindow)
{
    ScopedLanguage language(AppLanguage::en);
    struct Row {
        std::int64_t covered, expected;
        QString value;
        std::optional<double> coverage;
        std::int64_t open;
    };
    const Row rows[] = {
        {45, 60, QStringLiteral("75%"), 0.75, 15},
        {2, 3, QStringLiteral("67%"), 2.0 / 3, 1},
        {1, 8, QStringLiteral("13%"), 0.125, 7},
        {70, 60, QStringLiteral("117%"), 70.0 / 60, 0},
        {0, 0, QStringLiteral("\u2014"), std::nullopt, 0},
    };
    for (const Row& row : rows) {
        StatisticsResult r;
        r.coveredMinutes = row.covered;
        r.expectedMinutes = row.expected;
        const MetricCard::Figure coverage = metricFigures(r, false)[4];
        EXPECT_EQ(coverage.value, row.value) << row.covered << "/" << row.expected;
        EXPECT_EQ(coverage.coverage, row.coverage);
        EXPECT_EQ(coverage.footnote, l10n(u"Whole period · ") + TimelineLogic::durationLabel(row.open) + l10n(u" open"));
        // The ring never runs past full.
        EXPECT_LE(MetricCard(coverage).ringFraction(), 1.0);
    }
}

TEST(MetricCards, MeetingTimeAsksForTagsUntilSomeAreChosen)
{
    ScopedLanguage language(AppLanguage::en);
    StatisticsResult r;
    r.meetingMinutes = 0;
    EXPECT_EQ(metricFigures(r, false)[2].value, QStringLiteral("\u2014"));
    EXPECT_EQ(metricFigures(r, false)[2].footnote, l10n(u"Choose meeting tags"));
    EXPECT_EQ(metricFigures(r, true)[2].value, TimelineLogic::durationLabel(0));
    // No active day: an average of nothing over 0 days; the trend follows the days.
    EXPECT_EQ(metricFigures(r, true)[1].value, TimelineLogic::durationLabel(0));
    EXPECT_EQ(metricFigures(r, true)[1].footnote, l10n(u"Per active day · %@ days", {QStringLiteral("0")}));
    EXPECT_TRUE(metricFigures(r, true)[0].trend.empty());
}

TEST(MetricCards, ANarrowCardShrinksAndWrapsBeforeItElides)
{
    ScopedLanguage language(AppLanguage::en);
    const QString footnote = u'+' + TimelineLogic::durationLabel(4370) + l10n(u" vs previous period");
    struct Row {
        int width;
        // Whether the value keeps its full size, and whether value and footnote show whole.
        bool fullSize, fits;
        qsizetype noteLines;
    };
    // 185 is a card of the row on a screen 1000 wide; 120 leaves too little even for the smallest value.
    const Row rows[] = {{420, true, true, 1}, {185, false, true, 2}, {120, false, false, 2}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.width);
        MetricCard card({l10n(u"Worked time"), TimelineLogic::durationLabel(4370), footnote, QStringLiteral("clock"),
                         QStringLiteral("statisticsWorked"), {0, 60, 120}, std::nullopt});
        card.resize(row.width, 82);
        card.show();
        const ToneLabel* value = card.valueLabel();
        const int pixels = value->textFont().pixelSize();
        EXPECT_EQ(pixels == 22, row.fullSize) << pixels;
        // Never below 65 % of the value's size.
        EXPECT_GE(pixels, 15);
        const bool valueFits = QFontMetrics(value->textFont()).horizontalAdvance(value->text()) < value->width();
        EXPECT_EQ(valueFits, row.fits) << pixels << " in " << value->width();
        EXPECT_EQ(card.footnoteLines().size(), row.noteLines);
        EXPECT_EQ(card.footnoteLines().join(u' ') == footnote, row.fits) << card.footnoteLines().join(u'|').toStdString();
        // Whatever shows stays inside the card.
        EXPECT_GE(value->geometry().top(), 0);
        EXPECT_LE(value->geometry().bottom(), 82);
    }
}

class MetricRowTest : public StatisticsViewFixture {};

TEST_F(MetricRowTest, TheRowShowsTheResultsFiguresInEveryAnalysisSection)
{
    ScopedLanguage language(AppLanguage::en);
    useDemoLog();
    for (AppSection section : {AppSection::statistics, AppSection::people, AppSection::reports}) {
        SCOPED_TRACE(toText(section).toStdString());
        open(section);
        ASSERT_TRUE(publish());
        auto* worked = find<ToneLabel>(QStringLiteral("statisticsWorked"));
        if (section == AppSection::reports) {
            EXPECT_EQ(worked, nullptr);
            continue;
        }
        ASSERT_NE(worked, nullptr);
        const StatisticsResult& result = *view->controller().result();
        ASSERT_GT(result.minutes, 0);
        EXPECT_EQ(worked->text(), TimelineLogic::durationLabel(result.minutes));
        EXPECT_TRUE(showing(QStringLiteral("statisticsCoverage")));
        // The five cards share the width, the one that asks for meeting tags too.
        const QWidget* row = find(QStringLiteral("statisticsMetrics"));
        ASSERT_NE(row, nullptr);
        const auto cards = row->findChildren<MetricCard*>();
        ASSERT_EQ(cards.size(), 5);
        EXPECT_NEAR(cards[0]->width(), cards[4]->width(), 1);
    }
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel::test
