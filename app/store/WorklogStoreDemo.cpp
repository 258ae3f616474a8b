// Demo stores (generated data, month stepping, starting over), the one-time demo offer, the
// introduction, carrying the practice over into the real store, and resetting the selected day.
#include "store/WorklogStoreDemo.h"

#include "store/WorklogStoreActivity.h"
#include "store/WorklogStoreBanners.h"
#include "store/WorklogStoreEditors.h"
#include "store/WorklogStoreNavigation.h"
#include "store/WorklogStorePrivate.h"
#include "store/WorklogStoreReminders.h"
#include "store/WorklogStoreSelection.h"
#include "store/WorklogStoreSheets.h"

#include "onboarding/model/DemoDataGenerator.h"
#include "onboarding/model/OnboardingState.h"

#include <QDateTime>

#include <algorithm>

namespace kavel {

using Property = WorklogStoreProperty;

// Replaces the whole log and resets what belongs to it, and returns false without touching
// anything unless the store is a demo. Transient state is cleared before the days are swapped, so
// nothing pending refers to a block of the old log.
bool WorklogStoreDemo::generateDemoData(Date now, std::uint64_t seed)
{
    WorklogStorePrivate& s = m_store;
    if (!m_isDemoMode)
        return false;
    DemoDataset demo = DemoDataGenerator::generate(now, s.m_calendar, seed);
    s.clearTransientState();
    s.setDays(std::move(demo.days));
    s.setQuickTemplates(std::move(demo.templates));
    setDemoPeriod(demo.period);
    setDemoReferenceDate(now);
    s.m_selection->setSelectedDate(s.m_calendar.startOfDay(now));

    // Minutes since midnight: 480 is 08:00 and 1020 is 17:00. The day overrides and schedules are
    // emptied below, so they no longer take part in working out a day's window.
    s.setCoreStartMinute(480);
    s.setCoreEndMinute(1020);
    s.setWorkingWeekdays(std::set<std::int64_t>{2, 3, 4, 5, 6});
    s.setWorkSchedules({});
    s.setDayWorkOverrides({});
    // Both stacks are emptied because their steps belong to the log that was just replaced.
    s.assignAlways(s.m_undoStack, std::vector<WorklogUndoAction>{}, Property::undoStack);
    s.assignAlways(s.m_redoStack, std::vector<WorklogUndoAction>{}, Property::redoStack);
    s.setCalendarSuppressions({});
    s.assign(s.m_liveCalendarDates, std::set<Date>{}, Property::liveCalendarDates);
    s.m_reminders->setReminderSettings(ReminderSettings{});
    s.m_reminders->setReminderNotice(std::nullopt);
    s.setReferenceStyles({});
    s.setStatisticsConfiguration(StatisticsConfiguration{});
    s.setReferenceEditMessage(std::nullopt);
    s.m_banners->setStatusMessage(std::nullopt);
    return true;
}

// Counts from the reference date and not from the selected day, so calling it twice with 1 lands
// on the same day both times, and 0 returns to the reference date. With 31 March as reference, 1
// gives 30 April.
void WorklogStoreDemo::selectDemoMonth(int offset)
{
    WorklogStorePrivate& s = m_store;
    if (!m_isDemoMode || !m_demoReferenceDate)
        return;
    // Qt keeps the time and clamps the day to the target month's last day.
    const QDateTime moved = s.m_calendar.localDateTime(*m_demoReferenceDate).addMonths(offset);
    if (!moved.isValid())
        return;
    s.m_navigation->selectDay(Date::fromDateTime(moved));
}

void WorklogStoreDemo::reset(Date now)
{
    WorklogStorePrivate& s = m_store;
    const Date day = s.m_calendar.startOfDay(now);
    s.m_selection->setSelectedDate(day);
    // The map stays empty unless the store began with sample content, and setDays then replaces
    // every day, not just this one. Suppressions and live calendar dates go too, as they describe
    // days that are no longer held.
    WorklogDays days;
    if (m_initialContent == WorklogInitialContent::sample)
        days.emplace(day, s.sampleBlocks());
    s.setDays(std::move(days));
    s.setCalendarSuppressions({});
    s.assign(s.m_liveCalendarDates, std::set<Date>{}, Property::liveCalendarDates);
    s.clearTransientState();
    s.m_navigation->expandGapsPanel();
    s.m_sheets->setTemplateFormOpen(false);
}

bool WorklogStoreDemo::canOfferStartupDemo() const
{
    const WorklogStorePrivate& s = m_store;
    if (!m_startupDemoOffered || s.m_banners->persistenceErrorMessage())
        return false;
    // The cheap checks come first, because this may wait for the background read. Without it, a
    // log whose blocks all lie in the deferred days would count as empty.
    s.awaitDeferredDays();
    const WorklogDays& days = s.m_days.held();
    // A day that is present with an empty list, as resetSelectedDay leaves it, does not prevent
    // the offer; neither does a log without days.
    return std::all_of(days.begin(), days.end(), [](const auto& day) { return day.second.empty(); });
}

// Does nothing while the store is a demo, in use, restoring or running a data operation. The open
// editor commits before the flush so that its text is part of what gets saved, and the request to
// the application comes last, once this store has settled.
void WorklogStoreDemo::openGeneratedDemo()
{
    WorklogStorePrivate& s = m_store;
    if (m_isDemoMode || s.m_activity->isInteracting() || s.m_dataOperationActive || s.m_isRestoring)
        return;
    if (s.m_editors->commitActiveEditor())
        s.m_editors->commitActiveEditor()();
    s.flushPersistence();
    dismissStartupDemoOffer();
    if (m_requestGeneratedDemo)
        m_requestGeneratedDemo();
}

// Clears the flag in this store and also tells the application, if it has set a callback, that the
// offer was dealt with.
void WorklogStoreDemo::dismissStartupDemoOffer()
{
    setStartupDemoOffered(false);
    if (m_markStartupDemoHandled)
        m_markStartupDemoHandled();
}

void WorklogStorePrivate::resetSelectedDay()
{
    // The editor commits before the undo step is registered and the day emptied; done later, its
    // write could put a block back into the cleared day.
    if (m_editors->commitActiveEditor())
        m_editors->commitActiveEditor()();
    registerUndo(std::nullopt);
    // Forgets an earlier reset that still waits for its calendar read, so that a later read is not
    // credited to that older step.
    m_resetAwaitingRead.reset();
    const Date key = m_calendar.startOfDay(m_selection->selectedDate());
    // The key stays with an empty list, so that the day reads as visited and emptied.
    storeDayBlocks(key, {});
    if (m_calendarSuppressions.contains(key)) {
        CalendarSuppressions suppressions = m_calendarSuppressions;
        suppressions.erase(key);
        setCalendarSuppressions(std::move(suppressions));
    }
    // The set is changed in a copy and handed to assign, which gets the old and the new value
    // together with the property.
    std::set<Date> live = m_liveCalendarDates;
    live.erase(key);
    assign(m_liveCalendarDates, std::move(live), Property::liveCalendarDates);
    clearTransientState();
    schedulePersistence();
    // With the suppressions gone, the day's events come back as calendar copies.
    if (m_calendarIntegrationPrepared)
        importSelectedCalendarEvents();
    finishAction();
    // A busy store reads the day later; that read still belongs to this step.
    if (m_calendarIntegrationPrepared && busy() && !m_undoStack.empty())
        m_resetAwaitingRead = m_undoStack.back().id;
}

// --- The facet

void WorklogStoreDemo::setStartupDemoOffered(bool value)
{
    // This and the next two setters go through the store's assign with their property; the two
    // callbacks below are plain members without one.
    m_store.assign(m_startupDemoOffered, value, Property::startupDemoOffered);
}

void WorklogStoreDemo::setDemoPeriod(std::optional<DateInterval> period)
{
    m_store.assign(m_demoPeriod, period, Property::demoPeriod);
}

void WorklogStoreDemo::setDemoReferenceDate(std::optional<Date> date)
{
    m_store.assign(m_demoReferenceDate, date, Property::demoReferenceDate);
}

void WorklogStoreDemo::setRequestGeneratedDemo(std::function<void()> requestGeneratedDemo)
{
    m_requestGeneratedDemo = std::move(requestGeneratedDemo);
}

void WorklogStoreDemo::setMarkStartupDemoHandled(std::function<void()> markStartupDemoHandled)
{
    m_markStartupDemoHandled = std::move(markStartupDemoHandled);
}

WorklogStoreDemo& storeDemo(WorklogStore& store)
{
    // Unlike the facets made on demand, this is the one object the store holds, so the reference
    // must not outlive the store.
    return *storeData(store).m_demo;
}

const WorklogStoreDemo& storeDemo(const WorklogStore& store)
{
    return *storeData(store).m_demo;
}

} // namespace kavel
