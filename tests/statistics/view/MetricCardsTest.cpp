// The five key figures of a result, in the interface language, and the row on the real screen;
// every figure of the overview whole on the five-year log in the narrowest window.
#include "StatisticsViewFixture.h"

#include "WorklogGenerator.h"
#include "store/WorklogStoreStatistics.h"

#include "domain/timeline/TimelineLogic.h"
#include "statistics/engine/StatisticsResult.h"
#include "statistics/view/AllocationDonut.h"
#include "statistics/view/StatisticsBlocks.h"
#include "ui/controls/ToneLabel.h"

#include <algorithm>
#include <vector>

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
        {"a fall, German", AppLanguage::de, figures(150, 200), QStringLiteral("-25,0\u00A0%")},
        {"a rise, French", AppLanguage::fr, figures(300, 200), QStringLiteral("+50,0\u00A0%")},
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

// A card's whole text, as a tooltip shows it and a reader says it, has one full stop after its
// value, also where the value ends with its unit's abbreviation.
TEST(MetricCards, ACardsTextEndsItsValueWithOneFullStop)
{
    StatisticsResult r;
    r.minutes = 90;
    r.coveredMinutes = 29;
    r.expectedMinutes = 100;
    const struct {
        AppLanguage language;
        std::size_t card;
        QString value;
    } rows[] = {
        {AppLanguage::de, 0, QStringLiteral("1 h 30 Min.")},
        {AppLanguage::en, 0, QStringLiteral("1 h 30 min")},
        {AppLanguage::fr, 4, QStringLiteral("29\u00A0%")},
        {AppLanguage::pl, 4, QStringLiteral("29%")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(toText(row.language).toStdString());
        ScopedLanguage language(row.language);
        const MetricCard::Figure figure = metricFigures(r, false)[row.card];
        EXPECT_EQ(figure.value, row.value);
        const MetricCard card(figure);
        EXPECT_EQ(card.toolTip(), figure.title + u": " + row.value + (row.value.endsWith(u'.') ? u" " : u". ") +
                                      figure.footnote);
        EXPECT_FALSE(card.toolTip().contains(QStringLiteral(".."))) << card.toolTip().toStdString();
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

TEST(MetricCards, ANarrowCardShrinksAndWrapsAndItsValueIsNeverCut)
{
    ScopedLanguage language(AppLanguage::en);
    const QString footnote = u'+' + TimelineLogic::durationLabel(4370) + l10n(u" vs previous period");
    struct Row {
        int width;
        // Whether the value keeps its full size, keeps at least 65 % of it, and whether the
        // footnote shows whole.
        bool fullSize, atLeastTwoThirds, noteWhole;
        qsizetype noteLines;
    };
    // 185 is a card of the row on a screen 1000 wide; 120 leaves too little even for 65 % of the
    // value, which then shrinks on while the footnote is cut.
    const Row rows[] = {{420, true, true, true, 1}, {185, false, true, true, 2}, {120, false, false, false, 2}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.width);
        MetricCard card({l10n(u"Worked time"), TimelineLogic::durationLabel(4370), footnote, QStringLiteral("clock"),
                         QStringLiteral("statisticsWorked"), {0, 60, 120}, std::nullopt});
        card.resize(row.width, 82);
        card.show();
        const ToneLabel* value = card.valueLabel();
        const int pixels = value->textFont().pixelSize();
        EXPECT_EQ(pixels == 22, row.fullSize) << pixels;
        EXPECT_EQ(pixels >= 15, row.atLeastTwoThirds) << pixels;
        EXPECT_LT(QFontMetrics(value->textFont()).horizontalAdvance(value->text()), value->width())
            << pixels << " in " << value->width();
        EXPECT_EQ(card.footnoteLines().size(), row.noteLines);
        EXPECT_EQ(card.footnoteLines().join(u' ') == footnote, row.noteWhole)
            << card.footnoteLines().join(u'|').toStdString();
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

// The cards keep one row where it leaves each room for its title and footnote whole, and go into
// balanced rows where it does not: in every language, in the narrowest window and in the smallest
// window without the sidebar, no card cuts a text.
TEST_F(MetricRowTest, EachCardShowsItsTitleAndFootnoteWholeInEveryLanguage)
{
    useDemoLog();
    for (AppLanguage language : {AppLanguage::en, AppLanguage::de, AppLanguage::fr, AppLanguage::pl}) {
        ScopedLanguage shown(language);
        for (const int width : {700, 880, 1280}) {
            SCOPED_TRACE(testing::Message() << toText(language).toStdString() << " " << width);
            open(AppSection::statistics, QSize(width, 900));
            ASSERT_TRUE(publish());
            const QWidget* row = find(QStringLiteral("statisticsMetrics"));
            ASSERT_NE(row, nullptr);
            const auto cards = row->findChildren<MetricCard*>();
            ASSERT_EQ(cards.size(), 5);
            std::vector<QRect> placed;
            for (const MetricCard* card : cards) {
                SCOPED_TRACE(card->figure().id.toStdString());
                EXPECT_EQ(card->shownTitle(), card->figure().title);
                EXPECT_EQ(card->footnoteLines().join(u' '), card->figure().footnote);
                const QRect bounds(card->mapTo(row, QPoint()), card->size());
                EXPECT_TRUE(row->rect().contains(bounds));
                for (const QRect& other : placed)
                    EXPECT_FALSE(bounds.intersects(other));
                placed.push_back(bounds);
            }
            if (width == 1280) {
                EXPECT_TRUE(std::all_of(placed.begin(), placed.end(),
                                        [&](const QRect& r) { return r.top() == placed.front().top(); }))
                    << "the wide row wraps";
            }
        }
    }
}

class FiveYearFiguresTest : public StatisticsViewFixture {
protected:
    static void SetUpTestSuite() { log = new WorklogSnapshot(datagen::generateWorklog()); }
    static void TearDownTestSuite()
    {
        delete log;
        log = nullptr;
    }
    static WorklogSnapshot* log;
};

WorklogSnapshot* FiveYearFiguresTest::log = nullptr;

// Whether a label shows its whole text: it elides once the text is as wide as it is.
bool whole(const ToneLabel& label)
{
    return QFontMetrics(label.textFont()).horizontalAdvance(label.text()) < label.width();
}

TEST_F(FiveYearFiguresTest, NoFigureOfTheOverviewIsCutInAnyLanguageInTheNarrowestWindow)
{
    store->setDays(log->days);
    ASSERT_TRUE(log->statisticsConfiguration.has_value());
    storeStatistics(*store).setStatisticsConfiguration(*log->statisticsConfiguration);
    StatisticsQuery all = storeStatistics(*store).statisticsQuery();
    all.period = StatisticsPeriod::all;
    storeStatistics(*store).setStatisticsQuery(all);
    // The main window is at least 920 wide, of which the sidebar takes 220.
    const QSize narrowest(920 - 220, 900);
    for (AppLanguage language : {AppLanguage::en, AppLanguage::de, AppLanguage::fr, AppLanguage::pl}) {
        SCOPED_TRACE(toText(language).toStdString());
        ScopedLanguage shown(language);
        open(AppSection::statistics, narrowest);
        ASSERT_TRUE(publish());
        const StatisticsResult& result = *view->controller().result();
        ASSERT_FALSE(result.allocations.empty());
        ASSERT_FALSE(result.people.empty());

        for (const char* id : {"statisticsWorked", "statisticsAverage", "statisticsMeetings", "statisticsProjects",
                               "statisticsCoverage"}) {
            auto* value = find<ToneLabel>(QString::fromLatin1(id));
            ASSERT_NE(value, nullptr) << id;
            EXPECT_TRUE(whole(*value)) << id << ": " << value->text().toStdString() << " in " << value->width();
        }
        auto* donut = find<AllocationDonut>(QStringLiteral("statisticsDonut"));
        ASSERT_NE(donut, nullptr);
        const QString total = TimelineLogic::durationLabel(result.minutes);
        EXPECT_LT(QFontMetricsF(donut->totalFont()).horizontalAdvance(total), donut->totalBox().width())
            << total.toStdString();

        // The figures beside the bars of the legend and the ranked lists, and the people's column
        // headers: each is found on the screen and shows whole.
        std::set<QString> figures{l10n(u"Linked time"), l10n(u"Entries")};
        for (std::size_t i = 0; i < result.allocations.size() && i < 6; ++i)
            figures.insert(TimelineLogic::durationLabel(result.allocations[i].minutes));
        for (std::size_t i = 0; i < result.tags.size() && i < 5; ++i)
            figures.insert(TimelineLogic::durationLabel(result.tags[i].minutes));
        for (std::size_t i = 0; i < result.people.size() && i < 4; ++i) {
            figures.insert(TimelineLogic::durationLabel(result.people[i].minutes));
            figures.insert(QString::number(result.people[i].entries));
        }
        std::set<QString> seen;
        for (ToneLabel* label : view->findChildren<ToneLabel*>()) {
            if (!figures.count(label->text()) || !label->isVisibleTo(view.get()))
                continue;
            seen.insert(label->text());
            EXPECT_TRUE(whole(*label)) << label->text().toStdString() << " in " << label->width();
        }
        EXPECT_EQ(seen, figures);
        if (language == AppLanguage::en || language == AppLanguage::de || language == AppLanguage::pl) {
            for (AppearanceLook look : {AppearanceLook::light, AppearanceLook::dark}) {
                QApplication::setPalette(Palette::qtPalette(look));
                settle();
                const QString name =
                    QStringLiteral("statistics-five-years-%1-%2.png").arg(toText(language), toText(look));
                EXPECT_TRUE(view->grab().save(pictures().filePath(name))) << name.toStdString();
            }
            QApplication::setPalette(Palette::qtPalette(AppearanceLook::light));
        }
    }
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel::test
