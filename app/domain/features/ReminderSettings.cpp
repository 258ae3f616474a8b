/*
 * Converts the reminder preferences to and from JSON and holds the set of intervals on offer.
 * Reading does not consult that set, so a caller that needs the limit has to test for it.
 */
#include "domain/features/ReminderSettings.h"

#include "foundation/core/Json.h"

#include <QJsonArray>

namespace kavel {

const std::set<std::int64_t>& ReminderSettings::allowedIntervals()
{
    static const std::set<std::int64_t> intervals{15, 30, 45, 60};
    return intervals;
}

QJsonObject ReminderSettings::toJson() const
{
    QJsonArray days;
    // The set iterates in ascending order, so equal settings write the same array.
    for (std::int64_t day : weekdays)
        days.append(json::fromInteger(day));
    return {
        {QStringLiteral("enabled"), enabled},
        {QStringLiteral("interval"), json::fromInteger(interval)},
        {QStringLiteral("weekdays"), days},
        {QStringLiteral("showsDesktopCard"), showsDesktopCard},
    };
}

ReminderSettings ReminderSettings::fromJson(const QJsonValue& value)
{
    using namespace json;
    const QJsonObject o = asObject(value, "ReminderSettings");
    ReminderSettings s;
    s.enabled = requireBool(o, QLatin1StringView("enabled"));
    s.interval = requireInteger(o, QLatin1StringView("interval"));
    // The default already holds 2 to 6; without clearing, a stored 1 and 7 would read as all seven
    // days.
    s.weekdays.clear();
    for (const QJsonValue& day : requireArray(o, QLatin1StringView("weekdays")))
        s.weekdays.insert(asInteger(day, "weekdays"));
    s.showsDesktopCard = optionalBool(o, QLatin1StringView("showsDesktopCard")).value_or(true);
    return s;
}

} // namespace kavel
