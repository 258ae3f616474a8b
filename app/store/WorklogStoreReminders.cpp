/*
 * Hands new reminder settings and notices to the notifier together with the property that names
 * each, and looks up the one instance that a store holds.
 */
#include "store/WorklogStoreReminders.h"

#include "store/WorklogStoreNotifier.h"
#include "store/WorklogStorePrivate.h"

namespace kavel {

void WorklogStoreReminders::setReminderSettings(ReminderSettings settings)
{
    m_notifier.assign(m_reminderSettings, std::move(settings), WorklogStoreProperty::reminderSettings);
}

void WorklogStoreReminders::setReminderNotice(std::optional<ReminderDecision> notice)
{
    // Passing no value takes the notice away, under the same property as a new one.
    m_notifier.assign(m_reminderNotice, std::move(notice), WorklogStoreProperty::reminderNotice);
}

WorklogStoreReminders& storeReminders(WorklogStore& store)
{
    return *storeData(store).m_reminders;
}

const WorklogStoreReminders& storeReminders(const WorklogStore& store)
{
    return *storeData(store).m_reminders;
}

} // namespace kavel
