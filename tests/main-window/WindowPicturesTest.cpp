// Renders the window with a realistic log (the demo generator's) at 1280 x 800 with the inline
// sidebar and at 1000 x 700 with the overlay sidebar, in both looks, into pictures/ beside the
// test executable, and checks the bands are drawn in the look's colours.
#include "WindowFixture.h"

#include "main-window/AppSidebar.h"
#include "foundation/l10n/AppLocalization.h"
#include "onboarding/model/DemoDataGenerator.h"
#include "store/WorklogStoreBanners.h"
#include "store/WorklogStoreBlockEdits.h"
#include "store/WorklogStoreDemo.h"
#include "store/WorklogStoreNavigation.h"
#include "store/WorklogStoreReminders.h"
#include "store/WorklogStoreTemplates.h"
#include "ui/palette/Palette.h"

#include <QDir>
#include <QImage>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using test::at;
using test::today;

class WindowPicturesTest : public test::WindowFixture {
protected:
    QDir out() const
    {
        QDir dir(QCoreApplication::applicationDirPath() + QStringLiteral("/pictures"));
        EXPECT_TRUE(dir.mkpath(QStringLiteral(".")));
        return dir;
    }
    void loadDemo()
    {
        const DemoDataset demo = DemoDataGenerator::generate(fixture.clock, Calendar(test::berlin), 7);
        store->setDays(demo.days);
        storeTemplates(*store).setQuickTemplates(demo.templates);
        storeDemo(*store).setStartupDemoOffered(false);
        // The day before, complete, so the footer has totals to show.
        storeNavigation(*store).selectDay(at(today.addDays(-1), 12));
    }
};

TEST_F(WindowPicturesTest, TheWindowWithARealisticDayInBothLooksAndBothWidths)
{
    fixture.clock = at(today, 15, 20);
    view.reset();
    store = fixture.make();
    loadDemo();
    const struct {
        QSize size;
        bool overlay;
        bool week;
        const char* name;
    } shots[] = {{QSize(1280, 800), false, false, "window-1280"},
                 {QSize(1000, 700), true, false, "window-1000-overlay"},
                 {QSize(1280, 800), false, true, "window-1280-week"}};
    for (AppearanceLook look : {AppearanceLook::light, AppearanceLook::dark}) {
        for (const auto& shot : shots) {
            SCOPED_TRACE(shot.name);
            defaults.remove(ContentView::sidebarExpandedKey);
            open(shot.size);
            view->setPalette(Palette::qtPalette(look));
            if (shot.overlay)
                click(QStringLiteral("sidebarToggle"));
            storeNavigation(*store).setTimelineMode(shot.week ? TimelineMode::week : TimelineMode::day);
            settle();
            ASSERT_EQ(view->overlaySidebar() != nullptr, shot.overlay);
            const QImage picture = view->grab().toImage();
            ASSERT_TRUE(picture.save(out().filePath(QString::fromLatin1(shot.name) + u'-' + toText(look) +
                                                    QStringLiteral(".png"))));
            // The footer band in the panel colour, under the dimming when the overlay is open.
            const QPoint footer(picture.width() - 5, picture.height() - 3);
            const QColor panel = Palette::panel.resolve(look);
            const QColor drawn = picture.pixelColor(footer * picture.devicePixelRatio());
            if (!shot.overlay)
                EXPECT_EQ(drawn.name(), panel.name());
            else
                EXPECT_LT(drawn.lightness(), panel.lightness());
        }
    }
}

TEST_F(WindowPicturesTest, TheStatusBannerTheReminderAndTheToastTogether)
{
    fixture.clock = at(today, 15, 20);
    view.reset();
    store = fixture.make();
    loadDemo();
    storeNavigation(*store).selectDay(fixture.clock);
    open(QSize(1280, 800));
    storeBlockEdits(*store).removeBlock(storeBlockEdits(*store).blocks().front().id);
    storeBanners(*store).setStatusMessage(
        l10n(u"Keine passende freie Lücke. Per Doppelklick kannst du einen parallelen Eintrag anlegen."));
    OpenSlot slot;
    slot.startMinute = 645;
    slot.endMinute = 690;
    storeReminders(*store).setReminderNotice(ReminderDecision{test::dayKey(today), slot});
    settle();
    ASSERT_NE(view->toast(), nullptr);
    ASSERT_TRUE(showing(QStringLiteral("reminderBanner")));
    const QImage picture = view->grab().toImage();
    ASSERT_TRUE(picture.save(out().filePath(QStringLiteral("window-feedback-light.png"))));
    // The toast stands fully inside the window, above the reminder card.
    EXPECT_TRUE(view->rect().contains(view->toast()->geometry()));
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
