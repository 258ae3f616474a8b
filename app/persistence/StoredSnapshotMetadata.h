#pragma once

#include "persistence/WorklogSnapshot.h"

#include <QByteArray>

namespace kavel {

// The snapshot fields that have no table of their own, kept as one compact JSON record in the
// database's reminder-preferences row.
struct StoredSnapshotMetadata {
    ReminderSettings reminders;
    std::optional<QString> dayTimeZoneIdentifier;
    std::optional<std::set<std::int64_t>> workingWeekdays;
    std::optional<std::map<QString, ReferenceStyle>> referenceStyles;
    std::optional<std::vector<EffectiveWorkSchedule>> workSchedules;
    std::optional<std::map<Date, DayWorkOverride>> dayWorkOverrides;
    std::optional<StatisticsConfiguration> statisticsConfiguration;
    std::optional<std::vector<AIPromptTemplate>> aiPromptTemplates;
    std::optional<CompanionJournal> companionJournal;

    static StoredSnapshotMetadata from(const WorklogSnapshot& snapshot);
    // Copies the nine fields into the snapshot; the other five stay.
    void applyTo(WorklogSnapshot& snapshot) const;

    QJsonObject toJson() const;
    static StoredSnapshotMetadata fromJson(const QJsonValue& value); // throws json::JsonFormatError

    friend bool operator==(const StoredSnapshotMetadata&, const StoredSnapshotMetadata&) = default;
};

} // namespace kavel
