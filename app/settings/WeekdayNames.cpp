/*
 * Turns weekday numbers, with 1 for Sunday, into short names in the current language.
 */
#include "settings/WeekdayNames.h"

#include "foundation/l10n/AppLocalization.h"

#include <QStringList>

#include <algorithm>

namespace kavel {

const char16_t* weekdayShortKey(int weekday)
{
    static constexpr const char16_t* keys[] = {l10nKey(u"So"), l10nKey(u"Mo"), l10nKey(u"Di"), l10nKey(u"Mi"),
                                               l10nKey(u"Do"), l10nKey(u"Fr"), l10nKey(u"Sa")};
    // Numbers out of range are pulled to the nearest end: 0 gives "So" and 9 gives "Sa".
    return keys[std::clamp(weekday, 1, 7) - 1];
}

QString weekdayList(const std::set<std::int64_t>& weekdays)
{
    QStringList names;
    // Walking the fixed order rather than the set puts Sunday last: {1, 2, 6} gives Mo, Fr, So.
    // Numbers outside 1 to 7 are passed over, and an empty set gives an empty string.
    for (const int weekday : weekdaysMondayFirst) {
        if (weekdays.contains(weekday))
            names.append(l10n(weekdayShortKey(weekday)));
    }
    return names.join(QStringLiteral(", "));
}

} // namespace kavel
