#pragma once

namespace kavel {

class WorklogStore;
class WorklogStorePrivate;

// Which of a store's sheets and panels are open: the template form, the search, the report, the AI
// entries and the quick capture. One per store, which holds it; reached through storeSheets (see
// WorklogStore.h).
class WorklogStoreSheets {
public:
    explicit WorklogStoreSheets(WorklogStorePrivate& store) : m_store(store) {}
    WorklogStoreSheets(const WorklogStoreSheets&) = delete;
    WorklogStoreSheets& operator=(const WorklogStoreSheets&) = delete;

    bool templateFormOpen() const { return m_templateFormOpen; }
    bool searchPresented() const { return m_searchPresented; }
    bool reportPresented() const { return m_reportPresented; }
    bool aiEntriesPresented() const { return m_aiEntriesPresented; }
    bool quickCapturePresented() const { return m_quickCapturePresented; }
    void setTemplateFormOpen(bool value);
    // Closing the search also ends a reference filter.
    void setSearchPresented(bool value);
    void setReportPresented(bool value);
    void setAIEntriesPresented(bool value);
    void setQuickCapturePresented(bool value);

private:
    WorklogStorePrivate& m_store;
    bool m_templateFormOpen = false;
    bool m_searchPresented = false;
    bool m_reportPresented = false;
    bool m_aiEntriesPresented = false;
    bool m_quickCapturePresented = false;
};

// The sheets of a store; of a const store, ones that only read.
WorklogStoreSheets& storeSheets(WorklogStore& store);
const WorklogStoreSheets& storeSheets(const WorklogStore& store);

} // namespace kavel
