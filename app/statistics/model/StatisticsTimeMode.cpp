/*
 * Converts the two time modes to their stored text and back, and to a localized title. Parsing
 * rejects unknown text with nullopt, while toText and title treat whatever is not worked as
 * recorded.
 */
#include "statistics/model/StatisticsTimeMode.h"

#include "foundation/l10n/AppLocalization.h"

namespace kavel {

QString toText(StatisticsTimeMode mode)
{
    return mode == StatisticsTimeMode::worked ? QStringLiteral("worked") : QStringLiteral("recorded");
}

std::optional<StatisticsTimeMode> statisticsTimeModeFromText(QStringView text)
{
    if (text == u"worked")
        return StatisticsTimeMode::worked;
    if (text == u"recorded")
        return StatisticsTimeMode::recorded;
    return std::nullopt;
}

QString title(StatisticsTimeMode mode)
{
    return mode == StatisticsTimeMode::worked ? l10n(u"Worked time") : l10n(u"Recorded duration");
}

} // namespace kavel
