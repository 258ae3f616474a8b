/*
 * Gives each period a fixed text for storage and a localized title for display. The fixed text
 * must not follow the interface language, because saved queries are read back through it.
 */
#include "statistics/model/StatisticsPeriod.h"

#include "foundation/l10n/AppLocalization.h"

namespace kavel {

QString toText(StatisticsPeriod period)
{
    switch (period) {
    case StatisticsPeriod::today: return QStringLiteral("today");
    case StatisticsPeriod::week: return QStringLiteral("week");
    case StatisticsPeriod::month: return QStringLiteral("month");
    case StatisticsPeriod::previousMonth: return QStringLiteral("previousMonth");
    case StatisticsPeriod::year: return QStringLiteral("year");
    case StatisticsPeriod::custom: return QStringLiteral("custom");
    case StatisticsPeriod::all: return QStringLiteral("all");
    }
    return {};
}

std::optional<StatisticsPeriod> statisticsPeriodFromText(QStringView text)
{
    // Comparing against toText keeps both directions on one table. A new period must also go into
    // allStatisticsPeriods, or its own text would come back as nullopt: "week" is found on the
    // second pass.
    for (StatisticsPeriod p : allStatisticsPeriods) {
        if (text == toText(p))
            return p;
    }
    return std::nullopt;
}

QString title(StatisticsPeriod period)
{
    switch (period) {
    case StatisticsPeriod::today: return l10n(u"Today");
    case StatisticsPeriod::week: return l10n(u"This week");
    case StatisticsPeriod::month: return l10n(u"This month");
    case StatisticsPeriod::previousMonth: return l10n(u"Last month");
    case StatisticsPeriod::year: return l10n(u"This year");
    case StatisticsPeriod::custom: return l10n(u"Custom dates");
    case StatisticsPeriod::all: return l10n(u"All recorded dates");
    }
    return {};
}

} // namespace kavel
