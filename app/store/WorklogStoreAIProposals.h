#pragma once

#include "domain/models/TimeBlock.h"

#include <QString>

#include <vector>

namespace kavel {

struct AIEntryProposal;
class WorklogStore;
class WorklogStorePrivate;

// Checking and booking the AI entry assistant's proposals. A view over one store, made where it is
// needed (see WorklogStore.h).
class WorklogStoreAIProposals {
public:
    explicit WorklogStoreAIProposals(WorklogStorePrivate& data) : d(data) {}

    // Why the selected proposals cannot be booked, as sorted, distinct texts; empty when they
    // can. `baseline` holds each consulted day's blocks as they were when the proposals were made.
    std::vector<QString> aiProposalIssues(const std::vector<AIEntryProposal>& proposals,
                                          const WorklogDays& baseline) const;
    // Books the selected proposals as logged blocks: written to the storage first (after the
    // day's backup), then taken into memory as one undo step over every affected day. Throws
    // AIValidationError for issues or a storage error message, or the storage's own error, and
    // then changes nothing. False only when no selected proposal yields a block.
    bool applyAIProposals(const std::vector<AIEntryProposal>& proposals, const WorklogDays& baseline);

private:
    WorklogStorePrivate& d;
};

// The facet of a store; of a const store, one that only reads.
WorklogStoreAIProposals storeAIProposals(WorklogStore& store);
const WorklogStoreAIProposals storeAIProposals(const WorklogStore& store);

} // namespace kavel
