// Renders the window at 1280 x 800 over a realistic day with each overlay open, in both looks,
// into pictures/ beside the test executable, and checks each overlay covers the section content.
#include "WindowFixture.h"

#include "main-window/OverlayStack.h"
#include "main-window/SectionContent.h"
#include "onboarding/model/DemoDataGenerator.h"
#include "store/WorklogStoreBulkEntry.h"
#include "store/WorklogStoreDemo.h"
#include "store/WorklogStoreNavigation.h"
#include "store/WorklogStorePendingChanges.h"
#include "store/WorklogStoreSheets.h"
#include "store/WorklogStoreTemplates.h"
#include "store/WorklogStoreWeekReview.h"
#include "ui/palette/Palette.h"

#include <QDir>
#include <QImage>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using test::at;
using test::today;

// Drives the window through the store alone: a table pairs an overlay's row name with the store
// calls that open it, and a nested loop runs each entry in both looks. A pass starts with a new
// store filled with generated demo days, so an overlay opened by one pass does not reach the next.
// The overlay is then looked up by its row name, measured against the section content, and the
// whole window is saved as a PNG.
class OverlayPicturesTest : public test::WindowFixture {};

TEST_F(OverlayPicturesTest, EachOverlayOverARealisticDayInBothLooks)
{
    const struct {
        const char* row;
        std::function<void(WorklogStore&, Date)> open;
    } overlays[] = {
        {"entryEditorOverlay",
         [](WorklogStore& s, Date) {
             // The span is in minutes of the day, 960 to 1020, so 16:00 to 17:00, later than the
             // clock at 15:20.
             storePendingChanges(s).beginEntry(QStringLiteral("Design review"), 16 * 60, 17 * 60);
         }},
        {"reportOverlay", [](WorklogStore& s, Date) { storeSheets(s).setReportPresented(true); }},
        {"searchOverlay", [](WorklogStore& s, Date) { storeSheets(s).setSearchPresented(true); }},
        {"weekReviewOverlay",
         [](WorklogStore& s, Date) {
             storeNavigation(s).setTimelineMode(TimelineMode::week);
             storeWeekReview(s).openWeekReview();
         }},
        {"bulkEntryOverlay", [](WorklogStore& s, Date now) { storeBulkEntry(s).openBulkEntry(now); }},
    };
    QDir out(QCoreApplication::applicationDirPath() + QStringLiteral("/pictures"));
    // Creating the QDir touches no disk; mkpath(".") makes the folder itself.
    ASSERT_TRUE(out.mkpath(QStringLiteral(".")));
    for (AppearanceLook look : {AppearanceLook::light, AppearanceLook::dark}) {
        for (const auto& overlay : overlays) {
            SCOPED_TRACE(overlay.row);
            // The view is built on a reference to the store, so it has to go before the store is
            // replaced.
            view.reset();
            fixture.clock = at(today, 15, 20);
            store = fixture.make();
            const DemoDataset demo = DemoDataGenerator::generate(fixture.clock, Calendar(test::berlin), 7);
            store->setDays(demo.days);
            storeTemplates(*store).setQuickTemplates(demo.templates);
            storeDemo(*store).setStartupDemoOffered(false);
            storeNavigation(*store).selectDay(fixture.clock);
            open(QSize(1280, 800));
            view->setPalette(Palette::qtPalette(look));
            overlay.open(*store, fixture.clock);
            settle();
            QWidget* shown = view->sectionContent()->overlays()->viewOf(QString::fromLatin1(overlay.row));
            // An assertion ends the whole test and with it the remaining pictures; the EXPECT
            // lines below let the loop go on.
            ASSERT_NE(shown, nullptr);
            EXPECT_TRUE(shown->isVisible());
            EXPECT_EQ(shown->geometry(), view->sectionContent()->rect());
            const QImage picture = view->grab().toImage();
            ASSERT_TRUE(picture.save(
                out.filePath(QStringLiteral("overlay-%1-%2.png").arg(QString::fromLatin1(overlay.row), toText(look)))));
        }
    }
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
