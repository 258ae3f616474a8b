// The ways into the store that start outside the day timeline: the quick-capture panel, a
// reminder opened from its card or notification, and the AI entry window.
#include "store/WorklogStoreHandOffs.h"

#include "store/WorklogStoreDemo.h"
#include "store/WorklogStoreEditors.h"
#include "store/WorklogStoreNavigation.h"
#include "store/WorklogStorePendingChanges.h"
#include "store/WorklogStorePrivate.h"
#include "store/WorklogStoreReminders.h"
#include "store/WorklogStoreSelection.h"
#include "store/WorklogStoreSheets.h"
#include "store/WorklogStoreWeekDrafts.h"

#include "capture/model/QuickCaptureLogic.h"
#include "domain/timeline/TimelineLogic.h"

namespace kavel {

std::optional<ReminderDecision> WorklogStorePrivate::refreshedReminder(const ReminderDecision& decision, Date now) const
{
    return decision.refreshed(now, openSlots(decision.day, now), blocks(decision.day), m_calendar);
}

bool WorklogStorePrivate::beginQuickCapture(Date now, const std::optional<ReminderDecision>& reminder)
{
    if (m_demo->isDemoMode() || busy() || !m_weekDrafts->resolveWeekDraft())
        return false;
    if (!refreshTimeZone(m_environment.currentCalendar()))
        return false;

    std::optional<ReminderDecision> refreshed;
    if (reminder) {
        refreshed = refreshedReminder(*reminder, now);
        // Quick capture records missing time only; calendar copies are reviewed in the main window.
        if (!refreshed || refreshed->slot.kind.isCalendarReview())
            return false;
    }

    m_navigation->selectDay(now);
    // The entry belongs to today; a refused selection must not put it on another day.
    if (!m_calendar.isSameDay(m_selection->selectedDate(), now))
        return false;

    MinuteRange range;
    if (refreshed) {
        range = MinuteRange{refreshed->slot.startMinute, refreshed->slot.endMinute};
    } else {
        const std::int64_t windowStart = workWindow(m_selection->selectedDate())
                                             .value_or(WorkWindow{m_coreStartMinute, m_coreEndMinute})
                                             .startMinute;
        range = QuickCaptureLogic::initialRange(blocks(m_selection->selectedDate()),
                                                TimelineLogic::minuteOfDay(now, m_calendar), windowStart);
    }
    // The panel shows the store's pending change; without a new one there is nothing to show.
    if (!beginCreatedEntry(QString(), range.lower, range.upper))
        return false;
    m_sheets->setQuickCapturePresented(true);
    return true;
}

void WorklogStorePrivate::endQuickCapture(const std::optional<Date>& returningTo)
{
    // An entry not confirmed in the panel is dropped with it.
    m_pendingChanges->setPendingChange(std::nullopt);
    m_editors->setTitleFocusRequestID(std::nullopt);
    m_weekDrafts->dropWeekConfirmationDraft();
    m_sheets->setQuickCapturePresented(false);
    if (returningTo)
        m_navigation->selectDay(*returningTo);
}

void WorklogStorePrivate::openReminder(const ReminderDecision& decision, Date now)
{
    if (busy()) {
        m_reminders->setReminderNotice(std::nullopt);
        return;
    }
    const std::optional<ReminderDecision> refreshed = refreshedReminder(decision, now);
    if (!refreshed) {
        m_reminders->setReminderNotice(std::nullopt);
        return;
    }
    m_navigation->selectDay(refreshed->day);
    // The slot's minutes belong to the reminder's day: when that day could not be selected, the
    // reminder stays shown instead of opening an entry on another day.
    if (!m_calendar.isSameDay(m_selection->selectedDate(), refreshed->day))
        return;
    m_reminders->setReminderNotice(std::nullopt);
    createFromSlot(refreshed->slot);
}

void WorklogStorePrivate::beginAIEntries()
{
    if (busy() || !m_weekDrafts->resolveWeekDraft())
        return;
    if (m_editors->commitActiveEditor())
        m_editors->commitActiveEditor()();
    flushPersistence();
    m_sheets->setAIEntriesPresented(true);
}

// --- The facet

bool WorklogStoreHandOffs::beginQuickCapture(Date now, const std::optional<ReminderDecision>& reminder)
{
    return d.beginQuickCapture(now, reminder);
}

void WorklogStoreHandOffs::endQuickCapture(const std::optional<Date>& returningTo)
{
    d.endQuickCapture(returningTo);
}

void WorklogStoreHandOffs::openReminder(const ReminderDecision& decision, Date now)
{
    d.openReminder(decision, now);
}

void WorklogStoreHandOffs::beginAIEntries()
{
    d.beginAIEntries();
}

WorklogStoreHandOffs storeHandOffs(WorklogStore& store)
{
    return WorklogStoreHandOffs(storeData(store));
}

const WorklogStoreHandOffs storeHandOffs(const WorklogStore& store)
{
    return WorklogStoreHandOffs(const_cast<WorklogStorePrivate&>(storeData(store)));
}

} // namespace kavel
