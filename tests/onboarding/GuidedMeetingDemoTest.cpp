// The meeting station's example world: one model for the station and the tray's panel, frozen at
// 10:15, and nothing of it in the user's log, calendar or hot key.
#include "OnboardingFixture.h"

#include "calendar/meetings/MeetingAgendaService.h"
#include "calendar/model/MeetingLinkResolver.h"
#include "onboarding/GuidedMeetingDemo.h"
#include "capture/quick/QuickCaptureController.h"
#include "onboarding/PracticeSession.h"
#include "menubar/MenuBarContent.h"
#include "store/WorklogStoreBlockEdits.h"
#include "store/WorklogStoreCalendarIntegration.h"
#include "store/WorklogStoreDemo.h"

#include <QLabel>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace test;

// Each test builds its own demo and menu over the fixture's introduction; what the station and the
// tray panel share is reached through introduction().meetingPreview().
class GuidedMeetingDemoTest : public OnboardingFixture {
protected:
    // The clock is read through the fixture on each call, so a test that moves fixture.clock later
    // still moves the time the demo is told.
    GuidedMeetingEnvironment environment()
    {
        GuidedMeetingEnvironment e;
        e.now = [this] { return fixture.clock; };
        e.currentCalendar = [] { return Calendar(berlin); };
        return e;
    }
};

TEST_F(GuidedMeetingDemoTest, TheStationAndTheTrayPanelShowOneExampleWorldFrozenAtQuarterPastTen)
{
    const ScopedLanguage english(AppLanguage::en);
    // Late in the afternoon, the example still lives at 10:15.
    fixture.clock = at(today, 16);
    storeCalendarIntegration(*store).selectCalendar(QStringLiteral("mine"));
    // Taken before the demo exists, with a calendar already selected, so the comparison at the end
    // would notice the example replacing the user's choice.
    const std::optional<QString> selectionBefore =
        storeCalendarIntegration(*store).calendarService()->selectedCalendarIdentifier();

    GuidedMeetingDemo demo(introduction(), environment());
    ASSERT_NE(introduction().meetingPreview(), nullptr);
    // Kept as a bare pointer to compare identities: building the tray menu next must find this
    // same model and not put a second one in its place.
    GuidedMeetingPreviewModel* model = introduction().meetingPreview().get();
    PracticeMeetingMenu menu(introduction(), environment());
    EXPECT_EQ(introduction().meetingPreview().get(), model);
    EXPECT_NE(demo.findChild<MenuBarContent*>(), nullptr);
    EXPECT_NE(demo.findChild<QWidget*>(QStringLiteral("meetingDemoOpened")), nullptr);

    EXPECT_EQ(model->referenceTime(), at(today, 10, 15));
    EXPECT_EQ(model->meetings().now(), at(today, 10, 15));
    const std::vector<CalendarEventSnapshot> events = model->meetings().todayEvents();
    // Fatal on a mismatch, since the lines below index the first three events.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].title, QStringLiteral("Team catch-up"));
    EXPECT_TRUE(MeetingLinkResolver::resolve(events[0]));
    EXPECT_TRUE(MeetingLinkResolver::resolve(events[1]));
    EXPECT_FALSE(MeetingLinkResolver::resolve(events[2]));
    // The next meeting to join is the catch-up, fifteen minutes ahead.
    const std::optional<MenuAgendaRow> next = demo.findChild<MenuBarContent*>()->joinable();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->title, QStringLiteral("Team catch-up"));

    // The example's block lies on the example store's today, never in the user's log.
    EXPECT_TRUE(storeDemo(model->store()).isDemoMode());
    // The example's store and the user's are checked separately, so a block written to the wrong
    // one fails either the count of one here or the empty list below.
    ASSERT_EQ(storeBlockEdits(model->store()).blocks().size(), 1u);
    EXPECT_EQ(storeBlockEdits(model->store()).blocks().front().title, QStringLiteral("Focus time"));
    EXPECT_TRUE(storeBlockEdits(*store).blocks().empty());
    EXPECT_EQ(storeCalendarIntegration(*store).calendarService()->selectedCalendarIdentifier(), selectionBefore);
    EXPECT_FALSE(model->quickCapture().registrationError());
}

TEST_F(GuidedMeetingDemoTest, ThePracticeMenuIsDarkOnlyWhileThePracticeIsShownDark)
{
    const struct {
        std::optional<AppearanceLook> practiceLook;
        AppearanceLook expected;
    } rows[] = {{std::nullopt, AppearanceLook::light}, {AppearanceLook::dark, AppearanceLook::dark},
                {AppearanceLook::light, AppearanceLook::light}};
    // The rows share one introduction and nothing ends a practice between them, so the row without
    // a practice has to come first; after a started practice it would no longer test that case.
    for (const auto& row : rows) {
        if (row.practiceLook)
            startPractice(introduction(), *store, *row.practiceLook);
        PracticeMeetingMenu menu(introduction(), environment());
        EXPECT_EQ(lookOf(menu), row.expected);
        EXPECT_EQ(menu.size(), PracticeMeetingMenu::fixedSize);
        // Only the rows with a practice are pictured, as the look that names the file is absent in
        // the first.
        if (row.practiceLook)
            savePicture(menu, QStringLiteral("onboarding-practice-menu-") + toText(*row.practiceLook));
    }
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
