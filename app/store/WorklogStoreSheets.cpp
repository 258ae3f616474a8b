#include "store/WorklogStoreSheets.h"

#include "store/WorklogStore.h"

namespace kavel {

bool WorklogStoreSheets::templateFormOpen() const
{
    return m_store.templateFormOpen();
}

bool WorklogStoreSheets::searchPresented() const
{
    return m_store.searchPresented();
}

bool WorklogStoreSheets::reportPresented() const
{
    return m_store.reportPresented();
}

bool WorklogStoreSheets::aiEntriesPresented() const
{
    return m_store.aiEntriesPresented();
}

bool WorklogStoreSheets::quickCapturePresented() const
{
    return m_store.quickCapturePresented();
}

void WorklogStoreSheets::setTemplateFormOpen(bool value)
{
    m_store.setTemplateFormOpen(value);
}

void WorklogStoreSheets::setSearchPresented(bool value)
{
    m_store.setSearchPresented(value);
}

void WorklogStoreSheets::setReportPresented(bool value)
{
    m_store.setReportPresented(value);
}

void WorklogStoreSheets::setAIEntriesPresented(bool value)
{
    m_store.setAIEntriesPresented(value);
}

void WorklogStoreSheets::setQuickCapturePresented(bool value)
{
    m_store.setQuickCapturePresented(value);
}

WorklogStoreSheets storeSheets(WorklogStore& store)
{
    return WorklogStoreSheets(store);
}

const WorklogStoreSheets storeSheets(const WorklogStore& store)
{
    return WorklogStoreSheets(const_cast<WorklogStore&>(store));
}

} // namespace kavel
