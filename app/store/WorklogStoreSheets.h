#pragma once

namespace kavel {

class WorklogStore;
class WorklogStorePrivate;

// Which of a store's sheets and panels are open: the template form, the search, the report, the AI
// entries and the quick capture. A view over one store, made where it is needed (see
// WorklogStore.h).
class WorklogStoreSheets {
public:
    explicit WorklogStoreSheets(WorklogStorePrivate& data) : d(data) {}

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
    WorklogStorePrivate& d;
};

// The facet of a store; of a const store, one that only reads.
WorklogStoreSheets storeSheets(WorklogStore& store);
const WorklogStoreSheets storeSheets(const WorklogStore& store);

} // namespace kavel
