/*
 * Records which sheets are open, passing each change with its property to the store's private
 * data. The flags are independent: opening one sheet closes no other here.
 */
#include "store/WorklogStoreSheets.h"

#include "store/WorklogStorePrivate.h"

namespace kavel {

using Property = WorklogStoreProperty;

void WorklogStoreSheets::setTemplateFormOpen(bool value)
{
    m_store.assign(m_templateFormOpen, value, Property::templateFormOpen);
}

void WorklogStoreSheets::setSearchPresented(bool value)
{
    m_store.assign(m_searchPresented, value, Property::searchPresented);
    // Runs on every false, even when the search was already closed; opening leaves the filter
    // alone, so one set beforehand still applies.
    if (!value)
        m_store.setReferenceFilter(std::nullopt);
}

void WorklogStoreSheets::setReportPresented(bool value)
{
    m_store.assign(m_reportPresented, value, Property::reportPresented);
}

void WorklogStoreSheets::setAIEntriesPresented(bool value)
{
    m_store.assign(m_aiEntriesPresented, value, Property::aiEntriesPresented);
}

void WorklogStoreSheets::setQuickCapturePresented(bool value)
{
    m_store.assign(m_quickCapturePresented, value, Property::quickCapturePresented);
}

WorklogStoreSheets& storeSheets(WorklogStore& store)
{
    return *storeData(store).m_sheets;
}

const WorklogStoreSheets& storeSheets(const WorklogStore& store)
{
    return *storeData(store).m_sheets;
}

} // namespace kavel
