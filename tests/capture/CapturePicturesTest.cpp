// Pictures of the capture views over the demo work log, written to pictures/ beside the test
// executable for a look by eye; the checks only make sure something was drawn.
#include "capture/CaptureTestSupport.h"
#include "capture/bulk/BulkEntryView.h"
#include "capture/gaps/GapsPanelView.h"
#include "capture/quick/QuickCaptureController.h"
#include "capture/range/QuickCaptureRangeView.h"
#include "capture/strip/QuickStripView.h"
#include "onboarding/model/DemoDataGenerator.h"
#include "store/WorklogStoreBulkEntry.h"
#include "store/WorklogStoreSelection.h"
#include "store/WorklogStoreTemplates.h"
#include "support/TestSupport.h"
#include "ui/controls/WorklogOverlay.h"
#include "ui/palette/Palette.h"
#include "ui/support/OtherLookColours.h"

#include <QDir>
#include <QHBoxLayout>

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace test;

// Builds capture views on a store, renders them with fixed times of day and saves each result as a
// PNG. Two tests fill the store from the demo data through DemoFixture; the last starts from a
// plain CaptureFixture and switches the palette under the open views. Everything goes through
// save(), which writes into the directory made here, so picture names must differ or a later one
// replaces an earlier one. The pictures are not compared with stored ones.
QDir out()
{
    QDir dir(QCoreApplication::applicationDirPath() + QStringLiteral("/pictures"));
    // The path "." creates the directory itself along with missing parents, and an existing one is
    // fine.
    dir.mkpath(QStringLiteral("."));
    return dir;
}

// Renders the widget itself rather than copying the screen, so windows lying over it do not show.
// A failed write ends only this function; the calling test goes on.
void save(QWidget& widget, const char* name)
{
    const QImage picture = widget.grab().toImage();
    EXPECT_FALSE(picture.isNull());
    EXPECT_GT(picture.width(), 10);
    ASSERT_TRUE(picture.save(out().filePath(QString::fromLatin1(name) + QStringLiteral(".png"))));
}

struct DemoFixture {
    DemoDataset demo = DemoDataGenerator::generate(at(today, 10), Calendar(berlin), 7);
    CaptureFixture f;

    DemoFixture()
    {
        // Works on a copy: demo.days keeps the full day while the store gets the shortened one.
        WorklogDays days = demo.days;
        // Today is still half open: only the morning's first entry is there.
        std::vector<TimeBlock>& todays = days[dayKey(today)];
        // 540 is 9 * 60, or 09:00. A block starting at 08:30 (510) stays, one starting at exactly
        // 09:00 goes.
        todays.erase(std::remove_if(todays.begin(), todays.end(),
                                    [](const TimeBlock& b) { return b.startMinute >= 540; }),
                     todays.end());
        f.store->setDays(days);
        storeTemplates(*f.store).setQuickTemplates(demo.templates);
    }
};

TEST(CapturePicturesTest, StripPanelAndSheet)
{
    ScopedLanguage de(AppLanguage::de);
    DemoFixture d;
    WorklogStore& store = *d.f.store;

    // Declared after the fixture, so the window and the views in it are destroyed before the store
    // they refer to.
    QWidget window;
    window.resize(1000, 640);
    auto* row = new QHBoxLayout(&window);
    auto* left = new QVBoxLayout;
    left->addWidget(new QuickStripView(store, at(today, 11, 20), &window));
    left->addStretch();
    row->addLayout(left, 1);
    row->addWidget(new GapsPanelView(store, at(today, 11, 20), &window));
    showActive(window);
    save(window, "strip-and-gaps");

    // The panel already on display has to follow the store's selection to tomorrow. Today is
    // selected again afterwards, so the sheet's picture has today behind it.
    storeSelection(store).setSelectedDate(dayKey(today.addDays(1)));
    save(window, "gaps-future-day");
    storeSelection(store).setSelectedDate(dayKey(today));

    storeBulkEntry(store).openBulkEntry(at(today, 11, 20));
    // The draft is dereferenced on the next line, so the test must stop here if none was opened.
    ASSERT_TRUE(storeBulkEntry(store).bulkEntryDraft());
    WorklogOverlay* sheet = BulkEntryView::makeOverlay(store, *storeBulkEntry(store).bulkEntryDraft(), &window);
    sheet->show();
    save(window, "bulk-sheet");
}

TEST(CapturePicturesTest, QuickCapturePanel)
{
    ScopedLanguage de(AppLanguage::de);
    DemoFixture d;
    // The clock is passed in as a function that always gives 11:20, which keeps the picture
    // independent of when the test runs.
    QuickCaptureController controller(*d.f.store, nullptr, false, [] { return at(today, 11, 20); }, nullptr, [] {},
                                      QuickCaptureController::standardContent({}));
    controller.show();
    ASSERT_NE(controller.panel(), nullptr);
    save(*controller.panel(), "quick-capture-panel");
    controller.cancel();
}

// The appearance switched while the panel and the range bar are up: their labels go over at once.
TEST(CapturePicturesTest, ALiveSwitchOfTheLookReachesEveryLabel)
{
    ScopedLanguage de(AppLanguage::de);
    CaptureFixture f;
    // The range view reads and writes both texts through references, so they are declared before
    // the window that holds it.
    QString start = QStringLiteral("09:00");
    QString end = QStringLiteral("09:30");

    QWidget window;
    window.resize(1000, 560);
    // Sets the light look explicitly, so the later change to dark is a real switch whatever the
    // desktop uses. With the background filled, the window itself paints in the palette's colour
    // too.
    window.setPalette(Palette::qtPalette(AppearanceLook::light));
    window.setAutoFillBackground(true);
    auto* row = new QHBoxLayout(&window);
    auto* left = new QVBoxLayout;
    left->addWidget(new QuickCaptureRangeView({[&start] { return start; }, [&start](const QString& t) { start = t; }},
                                              {[&end] { return end; }, [&end](const QString& t) { end = t; }},
                                              [] { return std::vector<TimeBlock>{}; }, &window));
    left->addStretch();
    row->addLayout(left, 1);
    // An empty day: open slots in the middle of the morning, the guidance before work began.
    row->addWidget(new GapsPanelView(*f.store, at(today, 11, 20), &window));
    row->addWidget(new GapsPanelView(*f.store, at(today, 8), &window));
    showActive(window);
    save(window, "live-switch-capture-before");
    window.setPalette(Palette::qtPalette(AppearanceLook::dark));
    // Lets work queued by the palette change finish before the second picture and the colour
    // check.
    QCoreApplication::processEvents();
    save(window, "live-switch-capture-after");
    // An empty list means no colour of the other look was found in the window after the switch.
    EXPECT_EQ(otherLookColours(window, AppearanceLook::dark), QStringList());
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
