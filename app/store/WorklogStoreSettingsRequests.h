#pragma once

namespace kavel {

class WorklogStore;
class WorklogStoreNotifier;

// The requests of a store's windows that the settings show one of their panes. One per store,
// which holds it; reached through storeSettingsRequests (see WorklogStore.h).
class WorklogStoreSettingsRequests {
public:
    explicit WorklogStoreSettingsRequests(WorklogStoreNotifier& notifier) : m_notifier(notifier) {}
    WorklogStoreSettingsRequests(const WorklogStoreSettingsRequests&) = delete;
    WorklogStoreSettingsRequests& operator=(const WorklogStoreSettingsRequests&) = delete;

    bool requestCalendarSettings() const { return m_requestCalendarSettings; }
    bool requestMeetingSettings() const { return m_requestMeetingSettings; }
    bool requestMenuBarSettings() const { return m_requestMenuBarSettings; }
    bool requestDataSettings() const { return m_requestDataSettings; }
    void setRequestCalendarSettings(bool value);
    void setRequestMeetingSettings(bool value);
    void setRequestMenuBarSettings(bool value);
    void setRequestDataSettings(bool value);

private:
    WorklogStoreNotifier& m_notifier;
    bool m_requestCalendarSettings = false;
    bool m_requestMeetingSettings = false;
    bool m_requestMenuBarSettings = false;
    bool m_requestDataSettings = false;
};

// The requests of a store; of a const store, ones that only read.
WorklogStoreSettingsRequests& storeSettingsRequests(WorklogStore& store);
const WorklogStoreSettingsRequests& storeSettingsRequests(const WorklogStore& store);

} // namespace kavel
