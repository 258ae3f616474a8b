#include "onboarding/PracticeSession.h"

#include "calendar/model/CalendarService.h"
#include "onboarding/model/OnboardingState.h"
#include "persistence/WorklogPersistence.h"
#include "store/WorklogStore.h"
#include "store/WorklogInitialContent.h"
#include "store/WorklogStoreCalendarIntegration.h"
#include "store/WorklogStorePractice.h"
#include "store/WorklogStoreSchedules.h"
#include "store/WorklogStoreTemplates.h"

namespace kavel {

namespace {

std::shared_ptr<CalendarService> practiceCalendars(const WorklogStore& from)
{
    if (storeCalendarIntegration(from).calendarIntegrationEnabled()) {
        // It may ask for access and list calendars, but without defaults nothing the user picks
        // here reaches the real selection or its booking choice.
        const WorklogStoreEnvironment& environment = storePractice(from).environment();
        return std::make_shared<CalendarService>(
            environment.makeSystemEventStore ? environment.makeSystemEventStore() : nullptr, nullptr, true);
    }
    auto calendars = std::make_shared<CalendarService>(nullptr, nullptr, false);
    calendars->setAccessState(CalendarAccessState::notDetermined);
    calendars->setAvailableCalendars({});
    calendars->setSelectedCalendarIdentifier(std::nullopt);
    calendars->setAutomaticallyConfirmEvents(false);
    return calendars;
}

} // namespace

void startPractice(OnboardingState& state, const WorklogStore& from, AppearanceLook shownLook)
{
    const WorklogStoreEnvironment& environment = storePractice(from).environment();
    const Date now = environment.now();
    auto practice = std::make_shared<WorklogStore>(
        now, environment.currentCalendar(), practiceCalendars(from), std::make_shared<MemoryWorklogPersistence>(),
        WorklogInitialContent::empty, false, storeCalendarIntegration(from).calendarIntegrationEnabled(), nullptr,
        nullptr, environment);
    storePractice(*practice).setIsPracticeMode(true);
    storeCalendarIntegration(*practice).calendarService()->setAutomaticallyConfirmEvents(
        storeCalendarIntegration(from).calendarService() &&
        storeCalendarIntegration(from).calendarService()->automaticallyConfirmEvents());
    storePractice(*practice).setPracticeAppearance(shownLook == AppearanceLook::dark ? AppAppearanceMode::dark
                                                                                     : AppAppearanceMode::light);
    storeSchedules(*practice).setCoreHours(storeSchedules(from).coreStartMinute(), storeSchedules(from).coreEndMinute(),
                                           now);
    storeSchedules(*practice).setWorkingWeekdays(storeSchedules(from).workingWeekdays(), now);
    storeTemplates(*practice).setQuickTemplates({});

    state.setPractice(std::move(practice));
    state.setActive(true);
    state.setOverview(state.station() == 0);
}

void leave(OnboardingState& state, bool finished)
{
    state.setPractice(nullptr);
    state.setActive(false);
    state.setOverview(false);
    state.setExitRequested(false);
    if (finished)
        state.setStation(0);
    state.complete();
}

} // namespace kavel
