#pragma once

#include "domain/features/WorklogReport.h"
#include "domain/models/TimeBlock.h"
#include "domain/references/WorklogReference.h"
#include "foundation/core/Date.h"
#include "store/WorklogSearchScope.h"

#include <QHash>
#include <QString>
#include <QUuid>

#include <optional>
#include <utility>
#include <vector>

namespace kavel {

// The last search and its results: a repeated question (the overlay asks on every redraw and
// every arrow key) is answered by one key comparison. Dropped whenever the log changes.
struct WorklogSearchCache {
    // Everything the results depend on besides the log itself.
    struct Key {
        QString query; // trimmed
        WorklogSearchScope scope = WorklogSearchScope::allTime;
        std::optional<BlockKind> kind;
        Date today; // the day key of now
        std::optional<WorklogReference> reference;
        QString localeIdentifier;

        friend bool operator==(const Key&, const Key&) = default;
    };

    Key key;
    std::vector<WorklogSearchResult> results;
};

// What a search compares of each block, kept across searches so that a keystroke does not parse
// and fold the whole log again. Blocks are known by day and id; an entry is reused only while the
// block's title and note are the ones it was made from, so it never needs to be dropped for
// correctness, and `trim` only bounds its size.
class WorklogSearchTexts {
public:
    // The title's and the note's plain text, joined by a line break, without case and diacritics.
    const QString& folded(Date day, const TimeBlock& block);
    // The references of the title, a line break and the note.
    const std::vector<WorklogReference>& references(Date day, const TimeBlock& block);
    // Forgets everything once it holds far more entries than the log has blocks (blocks that
    // were removed or renamed meanwhile).
    void trim(qsizetype liveBlocks);

private:
    struct Entry {
        QString title;
        QString note;
        std::optional<QString> folded;
        std::optional<std::vector<WorklogReference>> references;
    };
    using Key = std::pair<double, QUuid>;
    Entry& entry(Date day, const TimeBlock& block);

    QHash<Key, Entry> m_entries;
};

} // namespace kavel
