#pragma once

#include "ai/model/ReportEditPatch.h"

#include <QJsonValue>
#include <QString>

#include <vector>

namespace kavel {

// A model's reply to a question or change request about a report. Only ever read.
struct AIRevisionAnswer {
    QString answer;
    std::vector<ReportEditPatch> edits;
    std::vector<QString> sourceIDs;

    // "answer", "edits" and "sourceIDs" required; other members ignored. Throws json::JsonFormatError.
    static AIRevisionAnswer fromJson(const QJsonValue& value);

    friend bool operator==(const AIRevisionAnswer&, const AIRevisionAnswer&) = default;
};

} // namespace kavel
