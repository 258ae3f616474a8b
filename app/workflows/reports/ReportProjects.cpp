/*
 * Filters the store's reference index down to its projects, as whole references or as bare keys,
 * so the picker and the filter check agree.
 */
#include "workflows/reports/ReportProjects.h"

#include "domain/references/ReferenceIndex.h"
#include "store/WorklogStoreReferences.h"

namespace kavel {

std::vector<WorklogReference> reportProjects(const WorklogStore& store)
{
    std::vector<WorklogReference> projects;
    const auto index = storeReferences(store).referenceIndex();
    // Copies the matches in index order; a log without project references gives an empty list.
    for (const WorklogReference& reference : index->references)
        if (reference.kind == ReferenceKind::project)
            projects.push_back(reference);
    return projects;
}

QStringList reportProjectKeys(const WorklogStore& store)
{
    QStringList keys;
    for (const WorklogReference& reference : reportProjects(store))
        keys << reference.id();
    return keys;
}

} // namespace kavel
