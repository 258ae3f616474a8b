#pragma once

#include <QString>
#include <QUuid>

#include <optional>

namespace kavel {

// One request sent to a language model, kept for the life of its window so that the user can
// read exactly what was sent and what came back.
struct AIRequestRecord {
    QUuid id;
    // The system prompt and the input exactly as sent.
    QString prompt;
    QString input;
    // Absent until the answer arrives, and for a request that failed before one came.
    std::optional<QString> response;
    // Why the checks rejected the answer; absent while pending or once accepted.
    std::optional<QString> validation;

    friend bool operator==(const AIRequestRecord&, const AIRequestRecord&) = default;
};

} // namespace kavel
