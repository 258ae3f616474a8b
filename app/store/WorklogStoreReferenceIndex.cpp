// The one reference index over the log's days that editors, reports and reference maintenance
// share, and the references of every block that the statistics read: a long log takes a
// noticeable time to read, far too long for every key press or filter change.
#include "store/WorklogStorePrivate.h"

#include "domain/references/BlockReferences.h"
#include "domain/references/ReferenceIndex.h"

namespace kavel {

std::shared_ptr<const ReferenceIndex> WorklogStorePrivate::referenceIndex() const
{
    awaitDeferredDays();
    if (!m_referenceIndex)
        m_referenceIndex = std::make_shared<const ReferenceIndex>(m_days.held());
    return m_referenceIndex;
}

std::shared_ptr<BlockReferencesCache> WorklogStorePrivate::blockReferences() const
{
    if (!m_blockReferences)
        m_blockReferences = std::make_shared<BlockReferencesCache>();
    return m_blockReferences;
}

} // namespace kavel
