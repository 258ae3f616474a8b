#include "store/WorklogStoreSheets.h"

#include "store/WorklogStorePrivate.h"

namespace kavel {

bool WorklogStoreSheets::templateFormOpen() const
{
    return d.templateFormOpen();
}

bool WorklogStoreSheets::searchPresented() const
{
    return d.searchPresented();
}

bool WorklogStoreSheets::reportPresented() const
{
    return d.reportPresented();
}

bool WorklogStoreSheets::aiEntriesPresented() const
{
    return d.aiEntriesPresented();
}

bool WorklogStoreSheets::quickCapturePresented() const
{
    return d.quickCapturePresented();
}

void WorklogStoreSheets::setTemplateFormOpen(bool value)
{
    d.setTemplateFormOpen(value);
}

void WorklogStoreSheets::setSearchPresented(bool value)
{
    d.setSearchPresented(value);
}

void WorklogStoreSheets::setReportPresented(bool value)
{
    d.setReportPresented(value);
}

void WorklogStoreSheets::setAIEntriesPresented(bool value)
{
    d.setAIEntriesPresented(value);
}

void WorklogStoreSheets::setQuickCapturePresented(bool value)
{
    d.setQuickCapturePresented(value);
}

WorklogStoreSheets storeSheets(WorklogStore& store)
{
    return WorklogStoreSheets(storeData(store));
}

const WorklogStoreSheets storeSheets(const WorklogStore& store)
{
    return WorklogStoreSheets(const_cast<WorklogStorePrivate&>(storeData(store)));
}

} // namespace kavel
