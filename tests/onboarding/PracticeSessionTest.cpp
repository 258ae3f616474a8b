// Starting and leaving a practice: the practice store's arguments and settings, and that nothing
// of it reaches the real store.
#include "OnboardingFixture.h"

#include "onboarding/PracticeSession.h"
#include "store/WorklogStoreBlockEdits.h"
#include "store/WorklogStoreCalendarIntegration.h"
#include "store/WorklogStoreDemo.h"
#include "store/WorklogStoreIntroduction.h"
#include "store/WorklogStorePendingChanges.h"
#include "store/WorklogStorePractice.h"
#include "store/WorklogStoreReports.h"
#include "store/WorklogStoreSchedules.h"
#include "store/WorklogStoreStorage.h"
#include "store/WorklogStoreTemplates.h"

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace test;

class PracticeSessionTest : public OnboardingFixture {};

TEST_F(PracticeSessionTest, APracticeIsAnEmptyInMemoryLogWithTheRealHoursAndTheShownLook)
{
    // Minutes of the day: 450 is 07:30 and 960 is 16:00. The checks further down read these
    // numbers and the weekday set back from the practice store, so they have to match.
    storeSchedules(*store).setCoreHours(450, 960, fixture.clock);
    storeSchedules(*store).setWorkingWeekdays({2, 3, 4}, fixture.clock);
    storeCalendarIntegration(*store).calendarService()->setAutomaticallyConfirmEvents(false);
    // The real log gets a block from 10:00 to 11:00, so that the later check for empty days can
    // tell a fresh log from a copied one.
    editDay(*store, dayKey(today), [](std::vector<TimeBlock>& b) { b.push_back(block(1, 600, 660)); });
    introduction().setStation(2);

    startPractice(introduction(), *store, AppearanceLook::dark);
    ASSERT_NE(practice(), nullptr);
    const WorklogStore& p = *practice();
    EXPECT_TRUE(storePractice(p).isPracticeMode());
    EXPECT_FALSE(storeDemo(p).isDemoMode());
    // Passes both for a log without days and for one whose days hold no blocks, because all_of is
    // true on an empty range.
    EXPECT_TRUE(std::all_of(p.allDays().begin(), p.allDays().end(), [](const auto& d) { return d.second.empty(); }));
    EXPECT_TRUE(storeTemplates(p).quickTemplates().empty());
    EXPECT_EQ(storeSchedules(p).coreStartMinute(), 450);
    EXPECT_EQ(storeSchedules(p).coreEndMinute(), 960);
    EXPECT_EQ(storeSchedules(p).workingWeekdays(), (std::set<std::int64_t>{2, 3, 4}));
    EXPECT_EQ(storePractice(p).practiceAppearance(), AppAppearanceMode::dark);
    EXPECT_EQ(storePractice(p).practiceAppearanceChoice(), std::nullopt);
    EXPECT_FALSE(storePractice(p).practiceDictationEnabled());
    EXPECT_EQ(storeStorage(p).backup(), nullptr);
    EXPECT_EQ(storeReports(p).reportDefaults(), nullptr);
    EXPECT_FALSE(storeCalendarIntegration(p).calendarService()->automaticallyConfirmEvents());
    EXPECT_EQ(storeCalendarIntegration(p).calendarService()->defaults(), nullptr);
    EXPECT_TRUE(introduction().active());
    EXPECT_FALSE(introduction().overview());

    // Starting again replaces it; the old one goes with its contents.
    std::weak_ptr<WorklogStore> first = introduction().practice();
    // The weak pointer does not keep the first practice alive, so it expires only if startPractice
    // lets go of the last owner. The reference p dangles from here on, which is why the last check
    // calls practice() again.
    startPractice(introduction(), *store, AppearanceLook::light);
    EXPECT_TRUE(first.expired());
    EXPECT_EQ(storePractice(*practice()).practiceAppearance(), AppAppearanceMode::light);
}

TEST_F(PracticeSessionTest, WithoutCalendarIntegrationThePracticeCalendarHasNothingToOffer)
{
    WorklogStoreEnvironment environment = fixture.environment();
    // The replacement is built before the assignment destroys the previous store, and it gets an
    // OnboardingState of its own before the practice starts.
    store = std::make_unique<WorklogStore>(at(today, 10), Calendar(berlin), nullptr, persistence,
                                           WorklogInitialContent::empty, false, false, backup, &defaults, environment);
    storeIntroduction(*store).setIntroduction(std::make_shared<OnboardingState>(&defaults));
    // The first test copies false and this one true, so a practice that used a fixed value would
    // fail one of them.
    storeCalendarIntegration(*store).calendarService()->setAutomaticallyConfirmEvents(true);
    startPractice(introduction(), *store, AppearanceLook::light);
    const CalendarService& calendar = *storeCalendarIntegration(*practice()).calendarService();
    EXPECT_FALSE(calendar.allowsSystemAccess());
    EXPECT_EQ(calendar.accessState(), CalendarAccessState::notDetermined);
    EXPECT_TRUE(calendar.availableCalendars().empty());
    EXPECT_EQ(calendar.selectedCalendarIdentifier(), std::nullopt);
    // Copied after the service was cleared.
    EXPECT_TRUE(calendar.automaticallyConfirmEvents());
}

TEST_F(PracticeSessionTest, LeavingDropsThePracticeAndOnlyAFinishedTourStartsOver)
{
    // Leaving after a finished tour stores station 0, while leaving early keeps station 2.
    const struct {
        bool finished;
        int stationAfter;
    } rows[] = {{true, 0}, {false, 2}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.finished);
        // Both rows share one state object. The first row ends at station 0, so the station has to
        // be set to 2 again for the second.
        introduction().setStation(2);
        introduction().record(false);
        startPractice(introduction(), *store, AppearanceLook::light);
        storePendingChanges(*practice()).beginEntry(QStringLiteral("Practised"), 600, 630);
        storePendingChanges(*practice()).confirmPendingChange(false, false);
        // Without a block in the practice, the empty real log at the end of the row would prove
        // nothing.
        ASSERT_FALSE(storeBlockEdits(*practice()).blocks().empty());
        introduction().setExitRequested(true);

        leave(introduction(), row.finished);
        EXPECT_EQ(practice(), nullptr);
        EXPECT_FALSE(introduction().active());
        EXPECT_FALSE(introduction().exitRequested());
        EXPECT_FALSE(introduction().isPresented());
        EXPECT_EQ(introduction().status(), OnboardingState::completeStatus);
        // Reads the stored setting and not the state object, so the station must have been written
        // to defaults.
        EXPECT_EQ(defaults.integerValue(OnboardingState::stationKey), row.stationAfter);
        EXPECT_EQ(introduction().completed(), (std::set<int>{2}));
        EXPECT_TRUE(storeBlockEdits(*store).blocks().empty());
    }
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
