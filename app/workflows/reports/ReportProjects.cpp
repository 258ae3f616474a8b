#include "workflows/reports/ReportProjects.h"

#include "domain/references/ReferenceIndex.h"
#include "store/WorklogStore.h"

namespace kavel {

std::vector<WorklogReference> reportProjects(const WorklogStore& store)
{
    std::vector<WorklogReference> projects;
    for (const WorklogReference& reference : ReferenceIndex(store.days()).references)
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
