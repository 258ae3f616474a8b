#include "statistics/view/StatisticsTagSetup.h"

#include "foundation/l10n/AppLocalization.h"

namespace kavel {

QString toText(StatisticsTagSetup role)
{
    return role == StatisticsTagSetup::projects ? QStringLiteral("projects") : QStringLiteral("meetings");
}

QString title(StatisticsTagSetup role)
{
    return role == StatisticsTagSetup::projects ? l10n(u"Mark tags as projects") : l10n(u"Choose meeting tags");
}

} // namespace kavel
