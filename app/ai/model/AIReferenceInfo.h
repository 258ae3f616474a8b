#pragma once

#include "domain/references/WorklogReference.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <set>

namespace kavel {

// A reference offered to a model: its id, the markup the model must write to use it, and what
// it stands for.
struct AIReferenceInfo {
    // Marker and key name: "#kunde alpha".
    QString id;
    // Marker, "[", the name with white-space runs made one space and "\" and "]" escaped, "]".
    QString token;
    // "person", "project" or "tag".
    QString role;

    // A person reference is a person; a "#" reference is a project when its id is in
    // `projectIDs`, else a tag. Case and composition of the name stay as written.
    static AIReferenceInfo make(const WorklogReference& reference, const std::set<QString>& projectIDs);

    QJsonObject toJson() const;
    // Every member required. Throws json::JsonFormatError.
    static AIReferenceInfo fromJson(const QJsonValue& value);

    friend bool operator==(const AIReferenceInfo&, const AIReferenceInfo&) = default;
};

} // namespace kavel
