// Pictures of the capture views over the demo work log, written to pictures/ beside the test
// executable for a look by eye; the checks only make sure something was drawn.
#include "capture/CaptureTestSupport.h"
#include "capture/bulk/BulkEntryView.h"
#include "capture/gaps/GapsPanelView.h"
#include "capture/quick/QuickCaptureController.h"
#include "capture/strip/QuickStripView.h"
#include "onboarding/model/DemoDataGenerator.h"
#include "support/TestSupport.h"
#include "ui/controls/WorklogOverlay.h"

#include <QDir>
#include <QHBoxLayout>

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace test;

QDir out()
{
    QDir dir(QCoreApplication::applicationDirPath() + QStringLiteral("/pictures"));
    dir.mkpath(QStringLiteral("."));
    return dir;
}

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
        WorklogDays days = demo.days;
        // Today is still half open: only the morning's first entry is there.
        std::vector<TimeBlock>& todays = days[dayKey(today)];
        todays.erase(std::remove_if(todays.begin(), todays.end(),
                                    [](const TimeBlock& b) { return b.startMinute >= 540; }),
                     todays.end());
        f.store->setDays(days);
        f.store->setQuickTemplates(demo.templates);
    }
};

TEST(CapturePicturesTest, StripPanelAndSheet)
{
    ScopedLanguage de(AppLanguage::de);
    DemoFixture d;
    WorklogStore& store = *d.f.store;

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

    store.setSelectedDate(dayKey(today.addDays(1)));
    save(window, "gaps-future-day");
    store.setSelectedDate(dayKey(today));

    store.openBulkEntry(at(today, 11, 20));
    ASSERT_TRUE(store.bulkEntryDraft());
    WorklogOverlay* sheet = BulkEntryView::makeOverlay(store, *store.bulkEntryDraft(), &window);
    sheet->show();
    save(window, "bulk-sheet");
}

TEST(CapturePicturesTest, QuickCapturePanel)
{
    ScopedLanguage de(AppLanguage::de);
    DemoFixture d;
    QuickCaptureController controller(*d.f.store, nullptr, false, [] { return at(today, 11, 20); }, nullptr, [] {},
                                      QuickCaptureController::standardContent({}));
    controller.show();
    ASSERT_NE(controller.panel(), nullptr);
    save(*controller.panel(), "quick-capture-panel");
    controller.cancel();
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
