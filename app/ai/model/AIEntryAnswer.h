#pragma once

#include "ai/model/AIEntryProposal.h"
#include "ai/model/AIEntryTimeReference.h"

#include <QJsonValue>
#include <QString>

#include <optional>
#include <vector>

namespace kavel {

class AIEntryClockReading;

// The language model's answer to an entry request, as read: the activities it found and the
// project tokens it used. Never written or stored; every text stays exactly as the model wrote it.
struct AIEntryAnswer {
    // One activity. The array form carries the date, title, note and the three phrases; the
    // object form may give the clocks, references and quotes directly.
    struct Row {
        QString date;
        QString title;
        QString note;
        std::optional<QString> start;
        std::optional<QString> end;
        std::optional<AIEntryTimeReference> startReference;
        std::optional<AIEntryTimeReference> endReference;
        std::optional<QString> startText;
        std::optional<QString> endText;
        std::optional<QString> startPhrase;
        std::optional<QString> endPhrase;
        std::optional<QString> startMatchedEvent;
        std::optional<QString> endMatchedEvent;
        std::optional<QString> durationPhrase;

        // An array of exactly six columns (three strings, then three strings or nulls), or an
        // object with "date", "title" and "note" and optional further members (null is
        // absent). Throws json::JsonFormatError.
        static Row fromJson(const QJsonValue& value);

        friend bool operator==(const Row&, const Row&) = default;
    };

    std::vector<Row> entries;
    std::vector<QString> projectReferences;

    // {"entries": [...], "projectReferences": [...]} (the references optional), or a bare list
    // of rows. Throws json::JsonFormatError.
    static AIEntryAnswer fromJson(const QJsonValue& value);

    // One proposal per row, in row order, with clocks computed from the quoted phrases and a
    // missing side from a quoted duration; `source` is the text that was sent to the model. Throws
    // AIValidationError for the first row that cannot be used, or for fewer than 1 or more than
    // 100 rows.
    std::vector<AIEntryProposal> proposals(const std::optional<QString>& source) const;
    // The same against the reading of the text sent, which the answer check reads as well.
    std::vector<AIEntryProposal> proposalsAgainst(const AIEntryClockReading& source) const;

    friend bool operator==(const AIEntryAnswer&, const AIEntryAnswer&) = default;
};

} // namespace kavel
