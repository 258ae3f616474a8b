#include "store/WorklogStoreReminders.h"

#include "store/WorklogStore.h"

namespace kavel {

const ReminderSettings& WorklogStoreReminders::reminderSettings() const
{
    return m_store.reminderSettings();
}

void WorklogStoreReminders::setReminderSettings(ReminderSettings settings)
{
    m_store.setReminderSettings(std::move(settings));
}

const std::optional<ReminderDecision>& WorklogStoreReminders::reminderNotice() const
{
    return m_store.reminderNotice();
}

void WorklogStoreReminders::setReminderNotice(std::optional<ReminderDecision> notice)
{
    m_store.setReminderNotice(std::move(notice));
}

WorklogStoreReminders storeReminders(WorklogStore& store)
{
    return WorklogStoreReminders(store);
}

const WorklogStoreReminders storeReminders(const WorklogStore& store)
{
    return WorklogStoreReminders(const_cast<WorklogStore&>(store));
}

} // namespace kavel
