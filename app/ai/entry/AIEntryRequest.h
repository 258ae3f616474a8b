#pragma once

#include "ai/model/AIEntryProposal.h"
#include "ai/model/AIEntryTimeAnchor.h"
#include "domain/references/WorklogReference.h"
#include "foundation/core/Date.h"

#include <QJsonObject>
#include <QString>

#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace kavel {

class AIEntryClockReading;
class WorklogStore;

// What one entry run sends and how it checks an answer, fixed when the run starts: the user's
// text, the day, the references and blocks of the log that the text may mean, and the system
// prompt. Pure once made.
struct AIEntryRequest {
    QString systemPrompt;
    // The input exactly as typed: not trimmed, markup included.
    QString text;
    QString selectedDate;
    QString today;
    QString yesterday;
    QString tomorrow;
    QString timeZone;
    // The log's references that the text mentions or the day's titles use, in recency order.
    std::vector<WorklogReference> known;
    // The day's blocks that the text may refer to.
    std::vector<AIEntryTimeAnchor> anchors;
    // Identity keys of the references the user made projects.
    std::set<QString> projectIDs;
    // The text read for its clocks once: the phrases offered and the check of every answer.
    std::shared_ptr<const AIEntryClockReading> clocks;

    static AIEntryRequest make(const WorklogStore& store, const QString& prompt, const QString& text, Date now,
                               Date day);

    // The input object of a request; the retry carries the feedback and the first answer.
    QJsonObject input(const std::optional<QString>& feedback = std::nullopt,
                      const std::optional<QString>& previousResponse = std::nullopt) const;

    // An answer checked: its proposals when it passes, else the feedback for the model. Throws
    // whatever is not a verdict on the answer.
    struct Verdict {
        std::vector<AIEntryProposal> proposals;
        std::optional<QString> feedback;
    };
    Verdict check(QStringView answer) const;
};

} // namespace kavel
