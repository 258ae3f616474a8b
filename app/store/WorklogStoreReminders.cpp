#include "store/WorklogStoreReminders.h"

#include "store/WorklogStorePrivate.h"

namespace kavel {

const ReminderSettings& WorklogStoreReminders::reminderSettings() const
{
    return d.reminderSettings();
}

void WorklogStoreReminders::setReminderSettings(ReminderSettings settings)
{
    d.setReminderSettings(std::move(settings));
}

const std::optional<ReminderDecision>& WorklogStoreReminders::reminderNotice() const
{
    return d.reminderNotice();
}

void WorklogStoreReminders::setReminderNotice(std::optional<ReminderDecision> notice)
{
    d.setReminderNotice(std::move(notice));
}

WorklogStoreReminders storeReminders(WorklogStore& store)
{
    return WorklogStoreReminders(storeData(store));
}

const WorklogStoreReminders storeReminders(const WorklogStore& store)
{
    return WorklogStoreReminders(const_cast<WorklogStorePrivate&>(storeData(store)));
}

} // namespace kavel
