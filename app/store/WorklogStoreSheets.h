#pragma once



namespace kavel {

class WorklogStore;

// Which of a store's sheets and panels are open: the template form, the search, the report, the AI
// entries and the quick capture. A view over one store, made where it is needed (see
// WorklogStore.h).
class WorklogStoreSheets {
public:
    explicit WorklogStoreSheets(WorklogStore& store) : m_store(store) {}

    bool templateFormOpen() const;
    bool searchPresented() const;
    bool reportPresented() const;
    bool aiEntriesPresented() const;
    bool quickCapturePresented() const;
    void setTemplateFormOpen(bool value);
    // Closing the search also ends a reference filter.
    void setSearchPresented(bool value);
    void setReportPresented(bool value);
    void setAIEntriesPresented(bool value);
    void setQuickCapturePresented(bool value);

private:
    WorklogStore& m_store;
};

// The facet of a store; of a const store, one that only reads.
WorklogStoreSheets storeSheets(WorklogStore& store);
const WorklogStoreSheets storeSheets(const WorklogStore& store);

} // namespace kavel
