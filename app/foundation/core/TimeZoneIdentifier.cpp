#include "foundation/core/TimeZoneIdentifier.h"

#include <algorithm>

namespace kavel {

std::optional<QTimeZone> timeZoneNamed(const QString& identifier)
{
    // Qt looks identifiers up as files below the zone database; a stored identifier must not
    // steer that lookup to other files, nor cut the file name short with a control character.
    if (identifier.isEmpty() || identifier.startsWith(u'/') || identifier.split(u'/').contains(QStringLiteral("..")) ||
        std::any_of(identifier.begin(), identifier.end(), [](QChar c) { return c.unicode() < 0x20; }))
        return std::nullopt;
    // Not QTimeZone::isTimeZoneIdAvailable: it lists only zone.tab's zones and refuses links the
    // system uses every day, the zone of many machines among them.
    QTimeZone zone(identifier.toUtf8());
    if (!zone.isValid())
        return std::nullopt;
    return zone;
}

} // namespace kavel
