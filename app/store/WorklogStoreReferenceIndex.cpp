// The one reference index over the log's days that editors, reports and reference maintenance
// share: a long log takes a noticeable time to index, far too long for every key press.
#include "store/WorklogStore.h"

#include "domain/references/ReferenceIndex.h"

namespace kavel {

std::shared_ptr<const ReferenceIndex> WorklogStore::referenceIndex() const
{
    awaitDeferredDays();
    if (!m_referenceIndex)
        m_referenceIndex = std::make_shared<const ReferenceIndex>(m_days);
    return m_referenceIndex;
}

} // namespace kavel
