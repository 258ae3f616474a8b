#pragma once

#include "companion/model/CompanionSession.h"

#include <QJsonObject>

#include <cstdint>
#include <vector>

namespace kavel {

// Every companion session not yet booked or discarded, in the order they were added; persisted
// with the work log.
struct CompanionJournal {
    std::int64_t version = 1;
    std::vector<CompanionSession> sessions;

    // Version 1, at most 1,000 sessions with distinct ids, each valid, at most one active.
    bool isValid() const;
    // A copy in which every active session is recovered (closed at its checkpoint, in review,
    // marked for checking); what the store keeps after every load and restore.
    CompanionJournal recovered() const;

    QJsonObject toJson() const;
    // Both keys are required; the limits are not checked here. Throws json::JsonFormatError.
    static CompanionJournal fromJson(const QJsonValue& value);

    friend bool operator==(const CompanionJournal&, const CompanionJournal&) = default;
};

} // namespace kavel
