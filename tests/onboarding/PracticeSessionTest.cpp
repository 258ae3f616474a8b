// Starting and leaving a practice: the practice store's arguments and settings, and that nothing
// of it reaches the real store.
#include "OnboardingFixture.h"

#include "onboarding/PracticeSession.h"

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace test;

class PracticeSessionTest : public OnboardingFixture {};

TEST_F(PracticeSessionTest, APracticeIsAnEmptyInMemoryLogWithTheRealHoursAndTheShownLook)
{
    store->setCoreHours(450, 960, fixture.clock);
    store->setWorkingWeekdays({2, 3, 4}, fixture.clock);
    store->calendarService()->setAutomaticallyConfirmEvents(false);
    editDay(*store, dayKey(today), [](std::vector<TimeBlock>& b) { b.push_back(block(1, 600, 660)); });
    introduction().setStation(2);

    startPractice(introduction(), *store, AppearanceLook::dark);
    ASSERT_NE(practice(), nullptr);
    const WorklogStore& p = *practice();
    EXPECT_TRUE(p.isPracticeMode());
    EXPECT_FALSE(p.isDemoMode());
    EXPECT_TRUE(std::all_of(p.days().begin(), p.days().end(), [](const auto& d) { return d.second.empty(); }));
    EXPECT_TRUE(p.quickTemplates().empty());
    EXPECT_EQ(p.coreStartMinute(), 450);
    EXPECT_EQ(p.coreEndMinute(), 960);
    EXPECT_EQ(p.workingWeekdays(), (std::set<std::int64_t>{2, 3, 4}));
    EXPECT_EQ(p.practiceAppearance(), AppAppearanceMode::dark);
    EXPECT_EQ(p.practiceAppearanceChoice(), std::nullopt);
    EXPECT_FALSE(p.practiceDictationEnabled());
    EXPECT_EQ(p.backup(), nullptr);
    EXPECT_EQ(p.reportDefaults(), nullptr);
    EXPECT_FALSE(p.calendarService()->automaticallyConfirmEvents());
    EXPECT_EQ(p.calendarService()->defaults(), nullptr);
    EXPECT_TRUE(introduction().active());
    EXPECT_FALSE(introduction().overview());

    // Starting again replaces it; the old one goes with its contents.
    std::weak_ptr<WorklogStore> first = introduction().practice();
    startPractice(introduction(), *store, AppearanceLook::light);
    EXPECT_TRUE(first.expired());
    EXPECT_EQ(practice()->practiceAppearance(), AppAppearanceMode::light);
}

TEST_F(PracticeSessionTest, WithoutCalendarIntegrationThePracticeCalendarHasNothingToOffer)
{
    WorklogStoreEnvironment environment = fixture.environment();
    store = std::make_unique<WorklogStore>(at(today, 10), Calendar(berlin), nullptr, persistence,
                                           WorklogInitialContent::empty, false, false, backup, &defaults, environment);
    store->setIntroduction(std::make_shared<OnboardingState>(&defaults));
    store->calendarService()->setAutomaticallyConfirmEvents(true);
    startPractice(introduction(), *store, AppearanceLook::light);
    const CalendarService& calendar = *practice()->calendarService();
    EXPECT_FALSE(calendar.allowsSystemAccess());
    EXPECT_EQ(calendar.accessState(), CalendarAccessState::notDetermined);
    EXPECT_TRUE(calendar.availableCalendars().empty());
    EXPECT_EQ(calendar.selectedCalendarIdentifier(), std::nullopt);
    // Copied after the service was cleared.
    EXPECT_TRUE(calendar.automaticallyConfirmEvents());
}

TEST_F(PracticeSessionTest, LeavingDropsThePracticeAndOnlyAFinishedTourStartsOver)
{
    const struct {
        bool finished;
        int stationAfter;
    } rows[] = {{true, 0}, {false, 2}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.finished);
        introduction().setStation(2);
        introduction().record(false);
        startPractice(introduction(), *store, AppearanceLook::light);
        practice()->beginEntry(QStringLiteral("Practised"), 600, 630);
        practice()->confirmPendingChange(false, false);
        ASSERT_FALSE(practice()->blocks().empty());
        introduction().setExitRequested(true);

        leave(introduction(), row.finished);
        EXPECT_EQ(practice(), nullptr);
        EXPECT_FALSE(introduction().active());
        EXPECT_FALSE(introduction().exitRequested());
        EXPECT_FALSE(introduction().isPresented());
        EXPECT_EQ(introduction().status(), OnboardingState::completeStatus);
        EXPECT_EQ(defaults.integerValue(OnboardingState::stationKey), row.stationAfter);
        EXPECT_EQ(introduction().completed(), (std::set<int>{2}));
        EXPECT_TRUE(store->blocks().empty());
    }
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
