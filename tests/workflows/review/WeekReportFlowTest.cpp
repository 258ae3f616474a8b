// From the week-close review to its report and back, as the main window wires the two overlays.
#include "workflows/reports/ReportView.h"
#include "workflows/review/WeekReviewView.h"

#include "store/EditingTestSupport.h"
#include "store/WorklogStoreNavigation.h"
#include "store/WorklogStoreReports.h"
#include "store/WorklogStoreSheets.h"
#include "store/WorklogStoreWeekReview.h"
#include "support/TestSupport.h"
#include "ui/export/FakeFileChooser.h"
#include "workflows/support/OverlayTestSupport.h"

#include "ui/controls/WorklogOverlay.h"

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace test;

// The two views never call each other here. Each click changes only the store, and the test then
// plays the main window's part by building, deleting and resuming as that state asks.
TEST(WeekReportFlowTest, TheReviewOpensItsWeekReportAndComesBackWhenItCloses)
{
    ScopedLanguage german(AppLanguage::de);
    EditingFixture f({block(1, 480, 600)});
    // Month is stored on purpose: the report has to show week without overwriting it, so the two
    // ranges must differ for the later checks to tell them apart.
    storeReports(*f.store).setReportPreferences({ReportRange::month, QString(), true});
    storeNavigation(*f.store).setTimelineMode(TimelineMode::week);
    storeWeekReview(*f.store).openWeekReview();
    OverlayWindow ui;
    auto* review = new WeekReviewView(*f.store, f.clock, &ui.window);
    review->show();
    QCoreApplication::processEvents();

    ui.click(QStringLiteral("weekReviewReport"));
    ASSERT_TRUE(storeSheets(*f.store).reportPresented());
    // The context is held by value, so its week can still be compared after the report has been
    // built from it.
    const std::optional<WeekReportContext> context = storeWeekReview(*f.store).weekReportContext();
    ASSERT_TRUE(context);
    auto* report = new ReportView(
        *f.store, f.clock, context, std::make_shared<FakeFileChooser>(),
        [](const QUrl&, std::function<void(bool)> done) { done(true); }, AIReportHooks{}, &ui.window);
    report->show();
    QCoreApplication::processEvents();
    // Only the range is replaced by week; the other two preference values come through as stored.
    EXPECT_EQ(report->preferences(), (ReportPreferences{ReportRange::week, QString(), true}));
    EXPECT_EQ(report->selectedReport().days.front().date, context->week.start);

    ui.click(QStringLiteral("weekReportBack"));
    // Back clears the presented flag, while the report widget itself lives on until the owner
    // deletes it.
    EXPECT_FALSE(storeSheets(*f.store).reportPresented());
    // The main window resumes the review once the report is gone.
    delete report;
    storeWeekReview(*f.store).resumeWeekReviewIfReady();
    EXPECT_EQ(storeWeekReview(*f.store).weekReviewSession()->route, WeekReviewSession::Route::review);
    EXPECT_EQ(storeReports(*f.store).reportPreferences(), (ReportPreferences{ReportRange::month, QString(), true}));
    // No second review view is built, so this finds the overlay that was there before the report
    // opened.
    EXPECT_TRUE(ui.find(QStringLiteral("weekReviewOverlay")));
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
