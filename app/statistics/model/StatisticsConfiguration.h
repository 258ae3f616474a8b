#pragma once

#include "statistics/model/SavedStatisticsView.h"

#include <QJsonObject>
#include <QString>

#include <set>
#include <vector>

namespace kavel {

// The statistics settings that belong to the work log and travel with every save and backup.
// Tag ids are reference ids with the "#" marker; a tag may be a project and a meeting tag at once.
struct StatisticsConfiguration {
    // Tags whose entries' minutes are attributed to them as allocations.
    std::set<QString> projectTagIDs;
    // Tags that mark an entry as a meeting.
    std::set<QString> meetingTagIDs;
    // In the order in which the views were first saved.
    std::vector<SavedStatisticsView> savedViews;

    // No tags and no views: what a new work log holds and what the snapshot leaves out.
    bool isEmpty() const { return projectTagIDs.empty() && meetingTagIDs.empty() && savedViews.empty(); }

    // Replaces the old reference id by the new one in both tag sets and in every saved query;
    // view names and ids stay.
    void renameReference(const QString& from, const QString& to);

    // The check a backup must pass: tag ids "#" plus 1 to 1023 characters; distinct view ids;
    // view names not blank and at most 100 characters as stored; finite custom dates; query ids
    // with the right marker and at least one character after it. Lengths count user-perceived
    // characters.
    bool isValid() const;

    QJsonObject toJson() const;
    // All three keys are required; nothing is validated here. Throws json::JsonFormatError.
    static StatisticsConfiguration fromJson(const QJsonValue& value);

    friend bool operator==(const StatisticsConfiguration&, const StatisticsConfiguration&) = default;
};

} // namespace kavel
