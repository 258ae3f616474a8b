/*
 * Carries nine snapshot fields between WorklogSnapshot and a record of their own, and that record
 * to and from JSON. On the way out, from copies the fields and toJson writes them; on the way
 * back, fromJson builds the record and applyTo copies it into a snapshot. The writers and readers
 * are those of the whole snapshot, so a field has the same JSON form in both.
 */
#include "persistence/StoredSnapshotMetadata.h"

#include "foundation/core/Json.h"

namespace kavel {

using namespace json;
using namespace SnapshotJson;

StoredSnapshotMetadata StoredSnapshotMetadata::from(const WorklogSnapshot& s)
{
    // The braces fill the fields by position, so this list keeps the order of the header's
    // declaration, not that of WorklogSnapshot.
    return {s.reminders,       s.dayTimeZoneIdentifier,   s.workingWeekdays,   s.referenceStyles, s.workSchedules,
            s.dayWorkOverrides, s.statisticsConfiguration, s.aiPromptTemplates, s.companionJournal};
}

void StoredSnapshotMetadata::applyTo(WorklogSnapshot& s) const
{
    s.reminders = reminders;
    // Assigned even where the record holds none, which clears a value already set in the snapshot.
    s.dayTimeZoneIdentifier = dayTimeZoneIdentifier;
    s.workingWeekdays = workingWeekdays;
    s.referenceStyles = referenceStyles;
    s.workSchedules = workSchedules;
    s.dayWorkOverrides = dayWorkOverrides;
    s.statisticsConfiguration = statisticsConfiguration;
    s.aiPromptTemplates = aiPromptTemplates;
    s.companionJournal = companionJournal;
}

QJsonObject StoredSnapshotMetadata::toJson() const
{
    QJsonObject o;
    writeSharedFields(o, *this);
    return o;
}

StoredSnapshotMetadata StoredSnapshotMetadata::fromJson(const QJsonValue& value)
{
    const QJsonObject o = asObject(value, "StoredSnapshotMetadata");
    StoredSnapshotMetadata m;
    m.reminders = ReminderSettings::fromJson(required(o, QLatin1StringView("reminders")));
    m.dayTimeZoneIdentifier = optionalString(o, QLatin1StringView("dayTimeZoneIdentifier"));
    // A missing member leaves none, while an empty array gives an empty set, so the two stay apart
    // through a write and a read.
    if (const auto v = optional(o, QLatin1StringView("workingWeekdays")))
        m.workingWeekdays = readWeekdays(*v);
    if (const auto v = optional(o, QLatin1StringView("referenceStyles")))
        m.referenceStyles = readReferenceStyles(*v);
    if (const auto v = optional(o, QLatin1StringView("workSchedules")))
        m.workSchedules = readSchedules(*v);
    if (const auto v = optional(o, QLatin1StringView("dayWorkOverrides")))
        m.dayWorkOverrides = readOverrides(*v);
    if (const auto v = optional(o, QLatin1StringView("statisticsConfiguration")))
        m.statisticsConfiguration = StatisticsConfiguration::fromJson(*v);
    if (const auto v = optional(o, QLatin1StringView("aiPromptTemplates")))
        m.aiPromptTemplates = readPromptTemplates(*v);
    if (const auto v = optional(o, QLatin1StringView("companionJournal")))
        m.companionJournal = CompanionJournal::fromJson(*v);
    return m;
}

} // namespace kavel
