// The look applied to the running QApplication: Fusion with our palettes, windows following the
// application again after a switch, the desktop's preference in the system mode, and a window
// content that asks for the look of the appearance.
#include "ui/appearance/AppAppearance.h"
#include "ui/appearance/AppAppearanceModifier.h"
#include "ui/appearance/WidgetApplicationAppearance.h"
#include "foundation/l10n/Defaults.h"
#include "ui/palette/Palette.h"

#include "ui/support/AppearanceFakes.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QStyle>

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

QColor applicationWindowColor()
{
    return QApplication::palette().color(QPalette::Active, QPalette::Window);
}

class WidgetApplicationAppearanceTest : public ::testing::Test {
protected:
    std::unique_ptr<AppAppearance> make(WidgetApplicationAppearance& application)
    {
        return std::make_unique<AppAppearance>(nullptr, [] { return Date(); }, [] { return Calendar(QTimeZone::utc()); },
                                               nullptr, true,
                                               AppAppearance::Platform{&application, nullptr, &timers, {}});
    }

    test::FakeTimers timers;
};

TEST_F(WidgetApplicationAppearanceTest, ForcedLooksSetThePaletteAndReleaseWindows)
{
    auto* system = new test::FakeColorScheme;
    WidgetApplicationAppearance application(system);
    EXPECT_EQ(QApplication::style()->name(), QStringLiteral("fusion"));

    QWidget window;
    window.setPalette(Palette::qtPalette(AppearanceLook::light));
    ASSERT_TRUE(window.testAttribute(Qt::WA_SetPalette));

    auto appearance = make(application); // dark by default
    EXPECT_EQ(applicationWindowColor(), Palette::desktop.resolve(AppearanceLook::dark));
    EXPECT_FALSE(window.testAttribute(Qt::WA_SetPalette)) << "the window follows the application again";
    EXPECT_EQ(lookOf(window), AppearanceLook::dark);

    appearance->setMode(AppAppearance::Mode::light);
    EXPECT_EQ(applicationWindowColor(), Palette::desktop.resolve(AppearanceLook::light));
    EXPECT_EQ(lookOf(window), AppearanceLook::light);
}

TEST_F(WidgetApplicationAppearanceTest, SystemModeTakesTheDesktopPreference)
{
    auto* system = new test::FakeColorScheme;
    system->dark = true;
    WidgetApplicationAppearance application(system);
    auto appearance = make(application);
    appearance->setMode(AppAppearance::Mode::light);
    system->set(false);
    system->set(true); // ignored while a look is forced
    EXPECT_EQ(applicationWindowColor(), Palette::desktop.resolve(AppearanceLook::light));

    appearance->setMode(AppAppearance::Mode::system);
    EXPECT_EQ(application.forcedLook(), std::nullopt);
    EXPECT_EQ(appearance->effectiveMode(), AppearanceLook::dark);
    EXPECT_EQ(applicationWindowColor(), Palette::desktop.resolve(AppearanceLook::dark));

    system->set(false);
    EXPECT_EQ(applicationWindowColor(), Palette::desktop.resolve(AppearanceLook::light));
    QCoreApplication::processEvents();
    EXPECT_EQ(appearance->effectiveMode(), AppearanceLook::light);
}

TEST_F(WidgetApplicationAppearanceTest, ModifierGivesTheContentTheLookOfTheColorScheme)
{
    auto* system = new test::FakeColorScheme;
    WidgetApplicationAppearance application(system);
    auto appearance = make(application);
    appearance->setMode(AppAppearance::Mode::light);

    QWidget content;
    AppAppearanceModifier::apply(content, *appearance);
    EXPECT_EQ(lookOf(content), AppearanceLook::light);
    EXPECT_TRUE(content.testAttribute(Qt::WA_SetPalette));

    appearance->setMode(AppAppearance::Mode::dark);
    EXPECT_EQ(lookOf(content), AppearanceLook::dark);

    // The system mode asks for no look: the content follows the application (and the desktop).
    system->dark = true;
    appearance->setMode(AppAppearance::Mode::system);
    EXPECT_FALSE(content.testAttribute(Qt::WA_SetPalette));
    system->set(false);
    QCoreApplication::processEvents();
    EXPECT_EQ(lookOf(content), AppearanceLook::light);
}

TEST(SharedAppAppearanceTest, DrivesTheRunningApplicationFromTheStandardDefaults)
{
    // The test main installs in-memory standard defaults, and the test process has no desktop
    // bus: the shared instance starts dark and writes its choice to the standard store.
    AppAppearance& shared = AppAppearance::shared();
    EXPECT_TRUE(shared.managesApplication());
    EXPECT_EQ(shared.mode(), AppAppearance::Mode::dark);
    EXPECT_EQ(applicationWindowColor(), Palette::desktop.resolve(AppearanceLook::dark));
    shared.setMode(AppAppearance::Mode::light);
    EXPECT_EQ(applicationWindowColor(), Palette::desktop.resolve(AppearanceLook::light));
    EXPECT_EQ(Defaults::standard().stringValue(AppAppearance::modeKey), QStringLiteral("light"));

    AppAppearance::installShared(nullptr);
    Defaults::standard().remove(AppAppearance::modeKey);
}

} // namespace
} // namespace kavel
