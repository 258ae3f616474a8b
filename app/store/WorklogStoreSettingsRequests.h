#pragma once

namespace kavel {

class WorklogStore;
class WorklogStorePrivate;

// The requests of a store's windows that the settings show one of their panes. A view over one
// store, made where it is needed (see WorklogStore.h).
class WorklogStoreSettingsRequests {
public:
    explicit WorklogStoreSettingsRequests(WorklogStorePrivate& data) : d(data) {}

    bool requestCalendarSettings() const;
    bool requestMeetingSettings() const;
    bool requestMenuBarSettings() const;
    bool requestDataSettings() const;
    void setRequestCalendarSettings(bool value);
    void setRequestMeetingSettings(bool value);
    void setRequestMenuBarSettings(bool value);
    void setRequestDataSettings(bool value);

private:
    WorklogStorePrivate& d;
};

// The facet of a store; of a const store, one that only reads.
WorklogStoreSettingsRequests storeSettingsRequests(WorklogStore& store);
const WorklogStoreSettingsRequests storeSettingsRequests(const WorklogStore& store);

} // namespace kavel
