#include "onboarding/PracticeSession.h"

#include "calendar/model/CalendarService.h"
#include "onboarding/model/OnboardingState.h"
#include "persistence/WorklogPersistence.h"
#include "store/WorklogStore.h"

namespace kavel {

namespace {

std::shared_ptr<CalendarService> practiceCalendars(const WorklogStore& from)
{
    if (from.calendarIntegrationEnabled()) {
        // It may ask for access and list calendars, but without defaults nothing the user picks
        // here reaches the real selection or its booking choice.
        const WorklogStoreEnvironment& environment = from.environment();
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
    const WorklogStoreEnvironment& environment = from.environment();
    const Date now = environment.now();
    auto practice = std::make_shared<WorklogStore>(
        now, environment.currentCalendar(), practiceCalendars(from), std::make_shared<MemoryWorklogPersistence>(),
        WorklogInitialContent::empty, false, from.calendarIntegrationEnabled(), nullptr, nullptr, environment);
    practice->setIsPracticeMode(true);
    practice->calendarService()->setAutomaticallyConfirmEvents(
        from.calendarService() && from.calendarService()->automaticallyConfirmEvents());
    practice->setPracticeAppearance(shownLook == AppearanceLook::dark ? AppAppearanceMode::dark
                                                                      : AppAppearanceMode::light);
    practice->setCoreHours(from.coreStartMinute(), from.coreEndMinute(), now);
    practice->setWorkingWeekdays(from.workingWeekdays(), now);
    practice->setQuickTemplates({});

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
