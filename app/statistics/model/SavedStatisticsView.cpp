/*
 * Writes a saved view as a JSON object and reads it back under the same three keys, leaving the
 * query's form to StatisticsQuery. Rules for names and distinct ids are checked elsewhere, in
 * StatisticsConfiguration::isValid().
 */
#include "statistics/model/SavedStatisticsView.h"

#include "foundation/core/Json.h"

namespace kavel {

QJsonObject SavedStatisticsView::toJson() const
{
    return {
        {QStringLiteral("id"), json::fromUuid(id)},
        {QStringLiteral("name"), name},
        {QStringLiteral("query"), query.toJson()},
    };
}

SavedStatisticsView SavedStatisticsView::fromJson(const QJsonValue& value)
{
    using namespace json;
    const QJsonObject o = asObject(value, "SavedStatisticsView");
    SavedStatisticsView v;
    v.id = requireUuid(o, QLatin1StringView("id"));
    v.name = requireString(o, QLatin1StringView("name"));
    v.query = StatisticsQuery::fromJson(required(o, QLatin1StringView("query")));
    return v;
}

} // namespace kavel
