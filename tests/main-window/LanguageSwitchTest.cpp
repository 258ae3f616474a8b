// The window content follows a change of the interface language while it shows: after the
// switch it reads and looks as the same window opened in the new language, in every section.
#include "WindowFixture.h"

#include "onboarding/model/DemoDataGenerator.h"
#include "store/WorklogStoreDemo.h"
#include "store/WorklogStoreNavigation.h"
#include "store/WorklogStoreSections.h"
#include "store/WorklogStoreTemplates.h"
#include "support/LanguageSwitch.h"
#include "ui/palette/Palette.h"

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using test::at;
using test::today;

// Compares a window that lives through a language switch with one opened afterwards, over the same
// store. SetUp() fills the store with demo data at a fixed time; a test then chooses section and
// mode in the store, and expectSwitches() hands the shared helper a way to build the window. The
// store has to be in its final state before that call, because the windows take their section and
// data from it.
class LanguageSwitchTest : public test::WindowFixture {
protected:
    void SetUp() override
    {
        // Set before the store and the demo data are made, so that both start from the same
        // moment.
        fixture.clock = at(today, 15, 20);
        view.reset();
        store = fixture.make();
        const DemoDataset demo = DemoDataGenerator::generate(fixture.clock, Calendar(test::berlin), 7);
        store->setDays(demo.days);
        storeTemplates(*store).setQuickTemplates(demo.templates);
        // The offer would otherwise stand in the window in place of what the test wants to
        // compare.
        storeDemo(*store).setStartupDemoOffered(false);
    }

    void expectSwitches(AppearanceLook look, const char* name)
    {
        // The helper receives a function and not a finished window, so it can open one in
        // whichever language is in force at the time. The windows share the store, which leaves
        // the language as the difference between them. Ownership passes to the helper with the
        // shared pointer.
        test::expectFollowsLanguageSwitch(
            [&]() -> std::shared_ptr<QWidget> {
                auto content = std::make_shared<ContentView>(*store, services());
                content->setPalette(Palette::qtPalette(look));
                content->resize(1280, 800);
                content->show();
                return content;
            },
            AppLanguage::de, QStringLiteral("language-switch-%1-%2").arg(QLatin1String(name), toText(look)));
    }
};

TEST_F(LanguageSwitchTest, EverySectionReadsAsOneOpenedInTheNewLanguage)
{
    // The mode matters to the two timeline rows; the others name the day so that the week does not
    // linger in the store.
    const struct {
        AppSection section;
        TimelineMode mode;
        const char* name;
    } sections[] = {
        {AppSection::timeline, TimelineMode::day, "day"},
        {AppSection::timeline, TimelineMode::week, "week"},
        {AppSection::weeklyReview, TimelineMode::day, "weekly-review"},
        {AppSection::statistics, TimelineMode::day, "statistics"},
        {AppSection::projects, TimelineMode::day, "projects"},
        {AppSection::reports, TimelineMode::day, "reports"},
    };
    for (AppearanceLook look : {AppearanceLook::light, AppearanceLook::dark}) {
        for (const auto& s : sections) {
            SCOPED_TRACE(s.name);
            storeSections(*store).setAppSection(s.section);
            storeNavigation(*store).setTimelineMode(s.mode);
            expectSwitches(look, s.name);
        }
    }
}

// The guidance card of an empty day is placed by hand: it must take the new texts' size.
TEST_F(LanguageSwitchTest, AnEmptyDayReadsAsOneOpenedInTheNewLanguage)
{
    fixture.clock = at(today, 7, 10);
    // A fresh store drops the demo data from SetUp(), which leaves the day empty. No view refers
    // to the old one, since SetUp() has reset it.
    store = fixture.make();
    // The setting made in SetUp() went to the store just replaced, so it is made again.
    storeDemo(*store).setStartupDemoOffered(false);
    storeSections(*store).setAppSection(AppSection::timeline);
    storeNavigation(*store).setTimelineMode(TimelineMode::day);
    for (AppearanceLook look : {AppearanceLook::light, AppearanceLook::dark})
        expectSwitches(look, "empty-day");
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
