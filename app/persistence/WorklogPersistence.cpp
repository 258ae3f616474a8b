#include "persistence/WorklogPersistence.h"

#include "persistence/BackupError.h"

namespace kavel {

WorklogSnapshot WorklogChanges::whole() const
{
    WorklogSnapshot snapshot = settings;
    snapshot.days = days;
    return std::move(snapshot).normalized();
}

void WorklogPersistence::saveChanges(const WorklogChanges& changes)
{
    save(changes.whole());
}

std::optional<StagedSnapshot> WorklogPersistence::loadStaged(const LaterDays&, std::optional<FirstDays>)
{
    std::optional<WorklogSnapshot> stored = load();
    if (!stored)
        return std::nullopt;
    // laterDayKeys and readLater stay empty: no day is left to read.
    StagedSnapshot staged;
    staged.snapshot = std::move(*stored);
    return staged;
}

std::optional<WorklogSnapshot> UnavailableWorklogPersistence::load()
{
    throw PersistenceFailure::unavailable(m_reason, m_retryCanHelp);
}

void UnavailableWorklogPersistence::save(const WorklogSnapshot&)
{
    throw PersistenceFailure::unavailable(m_reason, m_retryCanHelp);
}

} // namespace kavel
