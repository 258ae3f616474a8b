#pragma once

#include "ai/model/AIPromptTemplate.h"
#include "companion/model/CompanionJournal.h"
#include "foundation/core/Calendar.h"
#include "domain/features/ReminderSettings.h"
#include "domain/models/TimeBlock.h"
#include "domain/models/WorkSchedule.h"
#include "domain/references/ReferenceStyle.h"
#include "statistics/model/StatisticsConfiguration.h"

#include <QJsonObject>

#include <map>
#include <optional>
#include <set>
#include <vector>

namespace kavel {

using CalendarSuppressions = std::map<Date, std::set<CalendarEventReference>>;

// The whole persisted state of one work log: the payload of every save, load, backup and restore.
// Day keys are the midnights of the zone named by dayTimeZoneIdentifier.
struct WorklogSnapshot {
    std::optional<CompanionJournal> companionJournal;
    WorklogDays days;
    std::vector<QuickTemplate> quickTemplates;
    std::int64_t coreStartMinute = 480;
    std::int64_t coreEndMinute = 1020;
    CalendarSuppressions calendarSuppressions;
    ReminderSettings reminders;
    std::optional<QString> dayTimeZoneIdentifier;
    std::optional<std::set<std::int64_t>> workingWeekdays;
    std::optional<std::map<QString, ReferenceStyle>> referenceStyles;
    std::optional<std::vector<AIPromptTemplate>> aiPromptTemplates;
    std::optional<StatisticsConfiguration> statisticsConfiguration;
    std::optional<std::vector<EffectiveWorkSchedule>> workSchedules;
    std::optional<std::map<Date, DayWorkOverride>> dayWorkOverrides;

    // Empty days and empty suppression sets dropped, each day's blocks in block order.
    WorklogSnapshot normalized() const&;
    // The same, reusing this snapshot's storage.
    WorklogSnapshot normalized() &&;
    // Re-keys every day key to the midnight of the same calendar day in `target`'s zone and
    // returns the normalised result. Throws BackupError::invalid or PersistenceFailure.
    WorklogSnapshot localizedDays(const Calendar& target) const;
    // Where localizedDays would move each of `dayKeys`, the keys of days this snapshot leaves out
    // (its settings say their zone); throws as localizedDays would for them.
    std::map<Date, Date> localDayKeys(const std::vector<Date>& dayKeys, const Calendar& target) const;

    QJsonObject toJson() const;
    static WorklogSnapshot fromJson(const QJsonValue& value); // throws json::JsonFormatError

    friend bool operator==(const WorklogSnapshot&, const WorklogSnapshot&) = default;
};

// JSON pieces shared by the snapshot and the database's metadata record.
namespace SnapshotJson {
// Every member of the snapshot's JSON object but the two that grow with the log, "days" and
// "calendarSuppressions".
QJsonObject writeSettingsMembers(const WorklogSnapshot& s);
QJsonArray writeDays(const WorklogDays& days);
WorklogDays readDays(const QJsonValue& v);
QJsonArray writeSuppressions(const CalendarSuppressions& s);
CalendarSuppressions readSuppressions(const QJsonValue& v);
QJsonArray writeWeekdays(const std::set<std::int64_t>& w);
std::set<std::int64_t> readWeekdays(const QJsonValue& v);
QJsonObject writeReferenceStyles(const std::map<QString, ReferenceStyle>& s);
std::map<QString, ReferenceStyle> readReferenceStyles(const QJsonValue& v);
QJsonArray writePromptTemplates(const std::vector<AIPromptTemplate>& t);
std::vector<AIPromptTemplate> readPromptTemplates(const QJsonValue& v);
QJsonArray writeSchedules(const std::vector<EffectiveWorkSchedule>& s);
std::vector<EffectiveWorkSchedule> readSchedules(const QJsonValue& v);
QJsonArray writeOverrides(const std::map<Date, DayWorkOverride>& o);
std::map<Date, DayWorkOverride> readOverrides(const QJsonValue& v);

// Writes the nine optional-or-settings fields that the snapshot and the database's metadata
// record share, each only when present; `T` has fields of those names.
template <typename T>
void writeSharedFields(QJsonObject& o, const T& s)
{
    o.insert(QStringLiteral("reminders"), s.reminders.toJson());
    if (s.dayTimeZoneIdentifier)
        o.insert(QStringLiteral("dayTimeZoneIdentifier"), *s.dayTimeZoneIdentifier);
    if (s.workingWeekdays)
        o.insert(QStringLiteral("workingWeekdays"), writeWeekdays(*s.workingWeekdays));
    if (s.referenceStyles)
        o.insert(QStringLiteral("referenceStyles"), writeReferenceStyles(*s.referenceStyles));
    if (s.aiPromptTemplates)
        o.insert(QStringLiteral("aiPromptTemplates"), writePromptTemplates(*s.aiPromptTemplates));
    if (s.statisticsConfiguration)
        o.insert(QStringLiteral("statisticsConfiguration"), s.statisticsConfiguration->toJson());
    if (s.workSchedules)
        o.insert(QStringLiteral("workSchedules"), writeSchedules(*s.workSchedules));
    if (s.dayWorkOverrides)
        o.insert(QStringLiteral("dayWorkOverrides"), writeOverrides(*s.dayWorkOverrides));
    if (s.companionJournal)
        o.insert(QStringLiteral("companionJournal"), s.companionJournal->toJson());
}
} // namespace SnapshotJson

} // namespace kavel
