#include "ai/gate/LocalInferenceGate.h"

namespace kavel {

LocalInferenceGate& LocalInferenceGate::shared()
{
    static LocalInferenceGate gate;
    return gate;
}

bool LocalInferenceGate::acquire(const QUuid& holder)
{
    const std::lock_guard lock(m_mutex);
    if (m_owner || m_shuttingDown)
        return false;
    m_owner = holder;
    return true;
}

void LocalInferenceGate::release(const QUuid& holder)
{
    const std::lock_guard lock(m_mutex);
    if (m_owner == holder)
        m_owner.reset();
}

std::optional<QUuid> LocalInferenceGate::owner() const
{
    const std::lock_guard lock(m_mutex);
    return m_owner;
}

bool LocalInferenceGate::shuttingDown() const
{
    const std::lock_guard lock(m_mutex);
    return m_shuttingDown;
}

void LocalInferenceGate::shutDown()
{
    const std::lock_guard lock(m_mutex);
    m_shuttingDown = true;
}

} // namespace kavel
