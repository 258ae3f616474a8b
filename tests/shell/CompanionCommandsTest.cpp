// The File menu's companion items: there only for a companion that is switched on, bound to
// its desktop figure and opening its window.
#include "calendar/meetings/MeetingAgendaService.h"
#include "calendar/model/CalendarService.h"
#include "companion/controller/CompanionController.h"
#include "companion/support/CompanionFakes.h"
#include "shell/MainWindow.h"
#include "shell/ShellTestSupport.h"
#include "store/StoreTestSupport.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QLabel>

#include <gtest/gtest.h>

namespace KAVEL_TEST_SCOPE {
using namespace kavel;
using namespace kavel::test;

// Members go in reverse order: the window first, then the companion, then the presenter, agenda
// and store that the companion was given by pointer or reference. Moving a member changes that
// order.
struct CompanionCommandsTest : ::testing::Test {
    ShellReset reset;
    StoreFixture f;
    std::shared_ptr<WorklogStore> store = f.make();
    std::unique_ptr<MeetingAgendaService> agenda;
    test::FakeCompanionPresenter windows;
    std::unique_ptr<CompanionController> companion;
    std::unique_ptr<MainWindow> window;

    CompanionCommandsTest()
    {
        MeetingAgendaEnvironment environment;
        // The agenda runs at a fixed 10:00 in the Berlin calendar and reads an empty list of
        // events, so the result does not depend on the time of the run.
        environment.clock = [] { return at(today, 10); };
        environment.currentCalendar = [] { return Calendar(berlin); };
        environment.readEvents = [](Date) { return std::optional(std::vector<CalendarEventSnapshot>{}); };
        agenda = std::make_unique<MeetingAgendaService>(std::make_shared<CalendarService>(nullptr, nullptr, false),
                                                        nullptr, environment);
    }
    void open(bool enabled)
    {
        // The companion is made first and its presenter replaced, because the window gets it
        // through the commands when it is built.
        companion = std::make_unique<CompanionController>(*store, *agenda, nullptr, [] { return at(today, 10); },
                                                          [] { return 100.0; }, false, enabled);
        companion->presenter = &windows;
        MainWindowCommands commands;
        commands.companion = companion.get();
        window = std::make_unique<MainWindow>(
            store, [](QWidget* parent) -> QWidget* { return new QLabel(parent); }, MainWindowPage(), commands);
    }
    // Null when the menu has no such action, which is what the switched-off case looks for.
    QAction* item(const char* name) const { return window->findChild<QAction*>(QString::fromLatin1(name)); }
};

TEST_F(CompanionCommandsTest, ASwitchedOffCompanionHasNoItems)
{
    open(false);
    EXPECT_EQ(item("companionDesktopCommand"), nullptr);
    EXPECT_EQ(item("companionOpenCommand"), nullptr);
}

TEST_F(CompanionCommandsTest, TheItemsFollowTheFigureAndOpenTheWindow)
{
    ScopedLanguage german(AppLanguage::de);
    open(true);
    QAction* desktop = item("companionDesktopCommand");
    QAction* home = item("companionOpenCommand");
    ASSERT_NE(desktop, nullptr);
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(desktop->text(), u"Kavely auf dem Desktop");
    EXPECT_EQ(home->text(), u"Kavelys Zuhause öffnen");
    EXPECT_TRUE(desktop->isCheckable());
    EXPECT_FALSE(desktop->isChecked());

    // Both directions of the binding: the item's trigger switches the figure on, then a change
    // made at the controller clears the item's tick.
    desktop->trigger();
    EXPECT_TRUE(companion->desktopEnabled());
    companion->setDesktopEnabled(false);
    EXPECT_FALSE(desktop->isChecked());

    // The desktop figure is off at this point, so the tick seen at the end comes from opening the
    // window.
    home->trigger();
    ASSERT_NE(companion->panel(), nullptr);
    EXPECT_TRUE(companion->panel()->isVisible());
    // Opening the window puts Kavely on the desktop, and the item shows it.
    EXPECT_TRUE(desktop->isChecked());
}

} // namespace KAVEL_TEST_SCOPE
