// Demo stores (generated data, month stepping, starting over), the one-time demo offer, the
// introduction, carrying the practice over into the real store, and resetting the selected day.
#include "store/WorklogStoreDemo.h"

#include "store/WorklogStoreBanners.h"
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

bool WorklogStorePrivate::generateDemoData(Date now, std::uint64_t seed)
{
    if (!m_isDemoMode)
        return false;
    DemoDataset demo = DemoDataGenerator::generate(now, m_calendar, seed);
    clearTransientState();
    setDays(std::move(demo.days));
    setQuickTemplates(std::move(demo.templates));
    setDemoPeriod(demo.period);
    setDemoReferenceDate(now);
    m_selection->setSelectedDate(m_calendar.startOfDay(now));

    setCoreStartMinute(480);
    setCoreEndMinute(1020);
    setWorkingWeekdays(std::set<std::int64_t>{2, 3, 4, 5, 6});
    setWorkSchedules({});
    setDayWorkOverrides({});
    assignAlways(m_undoStack, std::vector<WorklogUndoAction>{}, Property::undoStack);
    assignAlways(m_redoStack, std::vector<WorklogUndoAction>{}, Property::redoStack);
    setCalendarSuppressions({});
    assign(m_liveCalendarDates, std::set<Date>{}, Property::liveCalendarDates);
    m_reminders->setReminderSettings(ReminderSettings{});
    m_reminders->setReminderNotice(std::nullopt);
    setReferenceStyles({});
    setStatisticsConfiguration(StatisticsConfiguration{});
    setReferenceEditMessage(std::nullopt);
    m_banners->setStatusMessage(std::nullopt);
    return true;
}

void WorklogStorePrivate::selectDemoMonth(int offset)
{
    if (!m_isDemoMode || !m_demoReferenceDate)
        return;
    // Qt keeps the time and clamps the day to the target month's last day.
    const QDateTime moved = m_calendar.localDateTime(*m_demoReferenceDate).addMonths(offset);
    if (!moved.isValid())
        return;
    m_navigation->selectDay(Date::fromDateTime(moved));
}

void WorklogStorePrivate::reset(Date now)
{
    const Date day = m_calendar.startOfDay(now);
    m_selection->setSelectedDate(day);
    WorklogDays days;
    if (m_initialContent == WorklogInitialContent::sample)
        days.emplace(day, sampleBlocks());
    setDays(std::move(days));
    setCalendarSuppressions({});
    assign(m_liveCalendarDates, std::set<Date>{}, Property::liveCalendarDates);
    clearTransientState();
    m_navigation->expandGapsPanel();
    m_sheets->setTemplateFormOpen(false);
}

bool WorklogStorePrivate::canOfferStartupDemo() const
{
    if (!m_startupDemoOffered || m_banners->persistenceErrorMessage())
        return false;
    awaitDeferredDays();
    return std::all_of(m_days.begin(), m_days.end(), [](const auto& day) { return day.second.empty(); });
}

void WorklogStorePrivate::openGeneratedDemo()
{
    if (m_isDemoMode || m_isInteracting || m_dataOperationActive || m_isRestoring)
        return;
    if (m_commitActiveEditor)
        m_commitActiveEditor();
    flushPersistence();
    dismissStartupDemoOffer();
    if (requestGeneratedDemo)
        requestGeneratedDemo();
}

void WorklogStorePrivate::dismissStartupDemoOffer()
{
    setStartupDemoOffered(false);
    if (markStartupDemoHandled)
        markStartupDemoHandled();
}

void WorklogStorePrivate::showIntroduction()
{
    if (m_isDemoMode || busy() || !m_introduction)
        return;
    if (m_commitActiveEditor)
        m_commitActiveEditor();
    flushPersistence();
    clearTransientState();
    m_introduction->show();
}

bool WorklogStorePrivate::applyPracticeSettings(const WorklogStorePrivate& practice, bool hours,
                                                const std::set<QUuid>& templates)
{
    if (!practice.isPracticeMode() || m_dataOperationActive)
        return false;
    if (m_banners->persistenceErrorMessage()) {
        retryPersistence();
        if (m_banners->persistenceErrorMessage())
            return false;
    }

    const std::int64_t coreStart = m_coreStartMinute;
    const std::int64_t coreEnd = m_coreEndMinute;
    const std::set<std::int64_t> weekdays = m_workingWeekdays;
    const std::vector<EffectiveWorkSchedule> schedules = m_workSchedules;
    const std::vector<QuickTemplate> ownTemplates = m_quickTemplates;

    if (hours) {
        const Date today = currentDate();
        setCoreHours(practice.coreStartMinute(), practice.coreEndMinute(), today);
        setWorkingWeekdays(practice.workingWeekdays(), today);
    }
    std::vector<QuickTemplate> merged = m_quickTemplates;
    for (const QuickTemplate& t : practice.quickTemplates()) {
        const bool known = std::any_of(merged.begin(), merged.end(), [&](const QuickTemplate& m) { return m.id == t.id; });
        if (templates.contains(t.id) && !known)
            merged.push_back(t);
    }
    setQuickTemplates(std::move(merged));

    flushPersistence();
    if (!m_banners->persistenceErrorMessage())
        return true;

    // No later save may write the carried-over settings after all.
    cancelSaveTask();
    setCoreStartMinute(coreStart);
    setCoreEndMinute(coreEnd);
    setWorkingWeekdays(weekdays);
    setWorkSchedules(schedules);
    setQuickTemplates(ownTemplates);
    return false;
}

void WorklogStorePrivate::resetSelectedDay()
{
    if (m_commitActiveEditor)
        m_commitActiveEditor();
    registerUndo(std::nullopt);
    m_resetAwaitingRead.reset();
    const Date key = m_calendar.startOfDay(m_selection->selectedDate());
    // The key stays with an empty list, so that the day reads as visited and emptied.
    storeDayBlocks(key, {});
    if (m_calendarSuppressions.contains(key)) {
        CalendarSuppressions suppressions = m_calendarSuppressions;
        suppressions.erase(key);
        setCalendarSuppressions(std::move(suppressions));
    }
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

bool WorklogStoreDemo::startupDemoOffered() const
{
    return d.startupDemoOffered();
}

const std::optional<DateInterval>& WorklogStoreDemo::demoPeriod() const
{
    return d.demoPeriod();
}

const std::optional<Date>& WorklogStoreDemo::demoReferenceDate() const
{
    return d.demoReferenceDate();
}

bool WorklogStoreDemo::isDemoMode() const
{
    return d.isDemoMode();
}

WorklogInitialContent WorklogStoreDemo::initialContent() const
{
    return d.initialContent();
}

void WorklogStoreDemo::setStartupDemoOffered(bool value)
{
    d.setStartupDemoOffered(value);
}

void WorklogStoreDemo::setDemoPeriod(std::optional<DateInterval> period)
{
    d.setDemoPeriod(period);
}

void WorklogStoreDemo::setDemoReferenceDate(std::optional<Date> date)
{
    d.setDemoReferenceDate(date);
}

const std::function<void()>& WorklogStoreDemo::requestGeneratedDemo() const
{
    return d.requestGeneratedDemo;
}

void WorklogStoreDemo::setRequestGeneratedDemo(std::function<void()> requestGeneratedDemo)
{
    d.requestGeneratedDemo = std::move(requestGeneratedDemo);
}

const std::function<void()>& WorklogStoreDemo::markStartupDemoHandled() const
{
    return d.markStartupDemoHandled;
}

void WorklogStoreDemo::setMarkStartupDemoHandled(std::function<void()> markStartupDemoHandled)
{
    d.markStartupDemoHandled = std::move(markStartupDemoHandled);
}

bool WorklogStoreDemo::generateDemoData(Date now, std::uint64_t seed)
{
    return d.generateDemoData(now, seed);
}

void WorklogStoreDemo::selectDemoMonth(int offset)
{
    d.selectDemoMonth(offset);
}

void WorklogStoreDemo::reset(Date now)
{
    d.reset(now);
}

bool WorklogStoreDemo::canOfferStartupDemo() const
{
    return d.canOfferStartupDemo();
}

void WorklogStoreDemo::openGeneratedDemo()
{
    d.openGeneratedDemo();
}

void WorklogStoreDemo::dismissStartupDemoOffer()
{
    d.dismissStartupDemoOffer();
}

WorklogStoreDemo storeDemo(WorklogStore& store)
{
    return WorklogStoreDemo(storeData(store));
}

const WorklogStoreDemo storeDemo(const WorklogStore& store)
{
    return WorklogStoreDemo(const_cast<WorklogStorePrivate&>(storeData(store)));
}

} // namespace kavel
