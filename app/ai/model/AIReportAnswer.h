#pragma once

#include "ai/model/AISource.h"

#include <QJsonValue>
#include <QString>

#include <vector>

namespace kavel {

// A model's answer to one chunk of a report request: the chunk's report text and the sources it
// says it covered. Only ever read.
struct AIReportAnswer {
    QString text;
    std::vector<QString> sourceIDs;

    // Both members required. Throws json::JsonFormatError.
    static AIReportAnswer fromJson(const QJsonValue& value);

    // Throws AIValidationError unless the text is not blank, the ids are exactly the chunk's (in
    // any order, repeats allowed), and every reference the text writes is mentioned by a title or
    // note of the chunk.
    void check(const std::vector<AISource>& chunk) const;

    friend bool operator==(const AIReportAnswer&, const AIReportAnswer&) = default;
};

} // namespace kavel
