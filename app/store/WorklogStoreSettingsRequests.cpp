/*
 * Sets four independent flags through the notifier, each under its own property, and hands out the
 * one object that the store owns. Raising one flag does not lower another, and reading a flag does
 * not clear it, so a request stays up until a caller sets it to false.
 */
#include "store/WorklogStoreSettingsRequests.h"

#include "store/WorklogStoreNotifier.h"
#include "store/WorklogStorePrivate.h"

namespace kavel {

using Property = WorklogStoreProperty;

void WorklogStoreSettingsRequests::setRequestCalendarSettings(bool value)
{
    m_notifier.assign(m_requestCalendarSettings, value, Property::requestCalendarSettings);
}

void WorklogStoreSettingsRequests::setRequestMeetingSettings(bool value)
{
    m_notifier.assign(m_requestMeetingSettings, value, Property::requestMeetingSettings);
}

void WorklogStoreSettingsRequests::setRequestMenuBarSettings(bool value)
{
    m_notifier.assign(m_requestMenuBarSettings, value, Property::requestMenuBarSettings);
}

void WorklogStoreSettingsRequests::setRequestDataSettings(bool value)
{
    m_notifier.assign(m_requestDataSettings, value, Property::requestDataSettings);
}

WorklogStoreSettingsRequests& storeSettingsRequests(WorklogStore& store)
{
    return *storeData(store).m_settingsRequests;
}

const WorklogStoreSettingsRequests& storeSettingsRequests(const WorklogStore& store)
{
    return *storeData(store).m_settingsRequests;
}

} // namespace kavel
