#include "store/WorklogStoreSettingsRequests.h"

#include "store/WorklogStore.h"

namespace kavel {

bool WorklogStoreSettingsRequests::requestCalendarSettings() const
{
    return m_store.requestCalendarSettings();
}

bool WorklogStoreSettingsRequests::requestMeetingSettings() const
{
    return m_store.requestMeetingSettings();
}

bool WorklogStoreSettingsRequests::requestMenuBarSettings() const
{
    return m_store.requestMenuBarSettings();
}

bool WorklogStoreSettingsRequests::requestDataSettings() const
{
    return m_store.requestDataSettings();
}

void WorklogStoreSettingsRequests::setRequestCalendarSettings(bool value)
{
    m_store.setRequestCalendarSettings(value);
}

void WorklogStoreSettingsRequests::setRequestMeetingSettings(bool value)
{
    m_store.setRequestMeetingSettings(value);
}

void WorklogStoreSettingsRequests::setRequestMenuBarSettings(bool value)
{
    m_store.setRequestMenuBarSettings(value);
}

void WorklogStoreSettingsRequests::setRequestDataSettings(bool value)
{
    m_store.setRequestDataSettings(value);
}

WorklogStoreSettingsRequests storeSettingsRequests(WorklogStore& store)
{
    return WorklogStoreSettingsRequests(store);
}

const WorklogStoreSettingsRequests storeSettingsRequests(const WorklogStore& store)
{
    return WorklogStoreSettingsRequests(const_cast<WorklogStore&>(store));
}

} // namespace kavel
