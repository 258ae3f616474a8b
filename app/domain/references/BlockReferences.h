#pragma once

#include "domain/references/ReferenceCodec.h"
#include "foundation/core/Date.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace kavel {

// The references of every block of a log's days, each as ReferenceCodec::identifiedReferences
// reads the block's title, a line feed and its note. A value of the days it was read from.
struct BlockReferences {
    using Block = std::vector<ReferenceCodec::IdentifiedReference>;

    // Per day key, one per block of that day, in stored order.
    std::map<Date, std::vector<Block>> days;

    friend bool operator==(const BlockReferences&, const BlockReferences&) = default;
};

// The one BlockReferences of the store's current days: made by the first reader that needs it,
// on whatever thread that reader runs, and shared by every reader after it. The store starts a
// new cache whenever its days change, so a cache never speaks for other days than its own.
class BlockReferencesCache {
public:
    using Make = std::function<std::shared_ptr<const BlockReferences>()>;

    // The value, made with `make` while there is none: one maker at a time, the others wait. A
    // maker that gives none (it was cancelled) leaves the making to the next reader.
    std::shared_ptr<const BlockReferences> get(const Make& make);

private:
    std::mutex m_mutex;
    std::shared_ptr<const BlockReferences> m_value;
};

} // namespace kavel
