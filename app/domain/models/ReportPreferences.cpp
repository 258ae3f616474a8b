/*
 * Converts the report choices to and from JSON and checks a custom period. The reader searches the
 * very texts that toText writes, so both directions share one spelling.
 */
#include "domain/models/ReportPreferences.h"

#include "foundation/core/Json.h"

namespace kavel {

QString toText(ReportRange range)
{
    switch (range) {
    case ReportRange::day: return QStringLiteral("day");
    case ReportRange::week: return QStringLiteral("week");
    case ReportRange::month: return QStringLiteral("month");
    case ReportRange::custom: return QStringLiteral("custom");
    }
    return {};
}

std::optional<ReportRange> reportRangeFromText(QStringView text)
{
    // The comparison is exact, so "Day" gives no value.
    for (ReportRange r : allReportRanges) {
        if (text == toText(r))
            return r;
    }
    return std::nullopt;
}

bool ReportPreferences::isValidRange(Date customStart, Date customEnd, const Calendar& calendar) const
{
    if (range != ReportRange::custom)
        return true;
    // Both dates go back to the start of their day first: 17:00 to 09:00 on one day passes, while
    // an end on an earlier day fails.
    return !(calendar.startOfDay(customEnd) < calendar.startOfDay(customStart));
}

QJsonObject ReportPreferences::toJson() const
{
    return {{QStringLiteral("range"), toText(range)},
            {QStringLiteral("projectID"), projectID},
            {QStringLiteral("includeNotes"), includeNotes}};
}

ReportPreferences ReportPreferences::fromJson(const QJsonValue& value)
{
    using namespace json;
    const QJsonObject o = asObject(value, "ReportPreferences");
    return {requireEnum(o, QLatin1StringView("range"), reportRangeFromText),
            requireString(o, QLatin1StringView("projectID")), requireBool(o, QLatin1StringView("includeNotes"))};
}

} // namespace kavel
