// The text forms of the statistics enumerations and the section list are stored and exchanged;
// their titles are catalogue keys.
#include "statistics/model/AppSection.h"
#include "statistics/model/StatisticsFilterChip.h"
#include "statistics/model/StatisticsPeriod.h"
#include "statistics/model/StatisticsTimeMode.h"

#include "support/TestSupport.h"
#include "foundation/l10n/AppLocalization.h"

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

// Each loop walks an enumeration's list once and checks two things: the text parses back to the
// same value, and the collected texts equal a literal list. Comparing the whole list rather than
// single entries pins spelling, order and completeness together, so adding, moving or renaming an
// enumerator fails here until the literal is changed on purpose. A renamed text would no longer
// match values already stored under the old one.
TEST(StatisticsEnumerations, TextsAreExactAndInDeclarationOrder)
{
    QStringList sections;
    for (AppSection s : allAppSections) {
        sections.append(toText(s));
        EXPECT_EQ(appSectionFromText(toText(s)), s);
    }
    EXPECT_EQ(sections, QStringLiteral("timeline weeklyReview statistics projects tags people reports").split(u' '));

    QStringList periods;
    for (StatisticsPeriod p : allStatisticsPeriods) {
        periods.append(toText(p));
        EXPECT_EQ(statisticsPeriodFromText(toText(p)), p);
    }
    EXPECT_EQ(periods, QStringLiteral("today week month previousMonth year custom all").split(u' '));

    QStringList groups;
    for (StatisticsFilterChipGroup g : allStatisticsFilterChipGroups) {
        groups.append(toText(g));
        EXPECT_EQ(statisticsFilterChipGroupFromText(toText(g)), g);
    }
    EXPECT_EQ(groups, QStringLiteral("project tag person search allocation").split(u' '));

    // The time modes are not walked through a list here; the two texts are checked one by one, and
    // in the parsing direction alone.
    EXPECT_EQ(statisticsTimeModeFromText(u"worked"), StatisticsTimeMode::worked);
    EXPECT_EQ(statisticsTimeModeFromText(u"recorded"), StatisticsTimeMode::recorded);
    // Near misses, each tried on all four parsers. They show that parsing is exact: "Timeline" and
    // "Worked" differ from a valid text by case, " today" by a leading blank, and the empty text
    // has no fallback value.
    for (const char* text : {"Timeline", "weeklyreview", "", " today", "previous_month", "Worked"}) {
        const QString t = QString::fromLatin1(text);
        EXPECT_FALSE(appSectionFromText(t)) << text;
        EXPECT_FALSE(statisticsPeriodFromText(t)) << text;
        EXPECT_FALSE(statisticsTimeModeFromText(t)) << text;
        EXPECT_FALSE(statisticsFilterChipGroupFromText(t)) << text;
    }
}

TEST(StatisticsEnumerations, TitlesRenderTheirOwnKeysInTheCurrentLanguage)
{
    // The language must be set before the tables below are filled, because l10n() runs while they
    // are built and title() runs later; the two agree only under the same language.
    test::ScopedLanguage language(AppLanguage::pl);
    const std::pair<StatisticsPeriod, QString> periods[] = {
        {StatisticsPeriod::today, l10n(u"Today")},           {StatisticsPeriod::week, l10n(u"This week")},
        {StatisticsPeriod::month, l10n(u"This month")},      {StatisticsPeriod::previousMonth, l10n(u"Last month")},
        {StatisticsPeriod::year, l10n(u"This year")},        {StatisticsPeriod::custom, l10n(u"Custom dates")},
        {StatisticsPeriod::all, l10n(u"All recorded dates")},
    };
    // The enumerator's stored text is the failure message, since a translated title alone would
    // not tell which entry broke.
    for (const auto& [p, text] : periods)
        EXPECT_EQ(title(p), text) << toText(p).toStdString();
    const std::pair<AppSection, QString> sections[] = {
        {AppSection::timeline, l10n(u"Timeline")},     {AppSection::weeklyReview, l10n(u"Weekly review")},
        {AppSection::statistics, l10n(u"Statistics")}, {AppSection::projects, l10n(u"Projects")},
        {AppSection::tags, l10n(u"Tags")},             {AppSection::people, l10n(u"People")},
        {AppSection::reports, l10n(u"Reports")},
    };
    for (const auto& [s, text] : sections)
        EXPECT_EQ(title(s), text) << toText(s).toStdString();
    EXPECT_EQ(title(StatisticsTimeMode::worked), l10n(u"Worked time"));
    EXPECT_EQ(title(StatisticsTimeMode::recorded), l10n(u"Recorded duration"));
    // The table really translates these keys: Polish differs from the English source.
    EXPECT_NE(title(AppSection::people), QStringLiteral("People"));
}

} // namespace
} // namespace kavel
