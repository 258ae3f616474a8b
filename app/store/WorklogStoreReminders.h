#pragma once

#include "domain/features/ReminderDecision.h"
#include "domain/features/ReminderSettings.h"

#include <optional>

namespace kavel {

class WorklogStore;
class WorklogStoreNotifier;

// The reminder settings and the reminder notice shown. One per store, which holds it; reached
// through storeReminders (see WorklogStore.h).
class WorklogStoreReminders {
public:
    explicit WorklogStoreReminders(WorklogStoreNotifier& notifier) : m_notifier(notifier) {}
    WorklogStoreReminders(const WorklogStoreReminders&) = delete;
    WorklogStoreReminders& operator=(const WorklogStoreReminders&) = delete;

    const ReminderSettings& reminderSettings() const { return m_reminderSettings; }
    void setReminderSettings(ReminderSettings settings);
    const std::optional<ReminderDecision>& reminderNotice() const { return m_reminderNotice; }
    void setReminderNotice(std::optional<ReminderDecision> notice);

private:
    WorklogStoreNotifier& m_notifier;
    ReminderSettings m_reminderSettings;
    std::optional<ReminderDecision> m_reminderNotice;
};

// The reminders of a store; of a const store, ones that only read.
WorklogStoreReminders& storeReminders(WorklogStore& store);
const WorklogStoreReminders& storeReminders(const WorklogStore& store);

} // namespace kavel
