/*
 * Lazily fills a shared value under a lock that `make` must not re-enter.
 */
#include "domain/references/BlockReferences.h"

namespace kavel {

std::shared_ptr<const BlockReferences> BlockReferencesCache::get(const Make& make)
{
    const std::lock_guard lock(m_mutex);
    if (!m_value)
        m_value = make();
    return m_value;
}

} // namespace kavel
