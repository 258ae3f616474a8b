#pragma once

#include "foundation/core/Calendar.h"
#include "foundation/core/Date.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <array>
#include <optional>

namespace kavel {

// The period a report covers, relative to the day the report refers to.
enum class ReportRange { day, week, month, custom };
inline constexpr std::array<ReportRange, 4> allReportRanges{ReportRange::day, ReportRange::week, ReportRange::month,
                                                            ReportRange::custom};
QString toText(ReportRange range);
std::optional<ReportRange> reportRangeFromText(QStringView text);

// What the user last chose in the report view. Kept in the user defaults, not in the work log.
struct ReportPreferences {
    ReportRange range = ReportRange::day;
    // Identity key of the project the report is limited to ("#" + key name); empty for all.
    QString projectID;
    bool includeNotes = false;

    // Only a custom range is checked: its start day must not lie after its end day (one day,
    // at any times, is valid).
    bool isValidRange(Date customStart, Date customEnd, const Calendar& calendar) const;

    // All three members are always written and required on reading.
    QJsonObject toJson() const;
    static ReportPreferences fromJson(const QJsonValue& value); // throws json::JsonFormatError

    friend bool operator==(const ReportPreferences&, const ReportPreferences&) = default;
};

} // namespace kavel
