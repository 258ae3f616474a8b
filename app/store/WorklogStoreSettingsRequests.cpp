#include "store/WorklogStoreSettingsRequests.h"

#include "store/WorklogStorePrivate.h"

namespace kavel {

bool WorklogStoreSettingsRequests::requestCalendarSettings() const
{
    return d.requestCalendarSettings();
}

bool WorklogStoreSettingsRequests::requestMeetingSettings() const
{
    return d.requestMeetingSettings();
}

bool WorklogStoreSettingsRequests::requestMenuBarSettings() const
{
    return d.requestMenuBarSettings();
}

bool WorklogStoreSettingsRequests::requestDataSettings() const
{
    return d.requestDataSettings();
}

void WorklogStoreSettingsRequests::setRequestCalendarSettings(bool value)
{
    d.setRequestCalendarSettings(value);
}

void WorklogStoreSettingsRequests::setRequestMeetingSettings(bool value)
{
    d.setRequestMeetingSettings(value);
}

void WorklogStoreSettingsRequests::setRequestMenuBarSettings(bool value)
{
    d.setRequestMenuBarSettings(value);
}

void WorklogStoreSettingsRequests::setRequestDataSettings(bool value)
{
    d.setRequestDataSettings(value);
}

WorklogStoreSettingsRequests storeSettingsRequests(WorklogStore& store)
{
    return WorklogStoreSettingsRequests(storeData(store));
}

const WorklogStoreSettingsRequests storeSettingsRequests(const WorklogStore& store)
{
    return WorklogStoreSettingsRequests(const_cast<WorklogStorePrivate&>(storeData(store)));
}

} // namespace kavel
