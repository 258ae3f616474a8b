#include "persistence/WorklogPersistence.h"

#include "persistence/BackupError.h"

namespace kavel {

std::optional<WorklogSnapshot> UnavailableWorklogPersistence::load()
{
    throw PersistenceFailure::unavailable(m_reason);
}

void UnavailableWorklogPersistence::save(const WorklogSnapshot&)
{
    throw PersistenceFailure::unavailable(m_reason);
}

} // namespace kavel
