#include "store/WorklogStore.h"

#include "EditingTestSupport.h"

#include "workflows/model/WeekReportContext.h"

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace test;

const Date wednesday = dayKey(today);
const Date monday = dayKey(today.addDays(-2));

// A store in the week mode, scrolled, with the review of the current week open.
struct ReviewFixture : EditingFixture {
    explicit ReviewFixture(std::vector<TimeBlock> blocks = {}) : EditingFixture(std::move(blocks))
    {
        store->setTimelineMode(TimelineMode::week);
        store->setWeekScrollOffset(300);
        store->setWeekHorizontalOffset(40);
        store->openWeekReview();
    }
    WeekReviewSession::Route route() const { return store->weekReviewSession()->route; }
};

TEST(WorklogStoreWeekReview, OpensOnlyInTheWeekModeAndOnlyOnce)
{
    EditingFixture f;
    f.store->openWeekReview();
    EXPECT_FALSE(f.store->weekReviewSession());

    f.store->setTimelineMode(TimelineMode::week);
    f.store->setWeekScrollOffset(300);
    f.store->setSelectedBlockID(numberedId(1));
    f.store->openWeekReview();
    ASSERT_TRUE(f.store->weekReviewSession());
    const WeekReviewSession session = *f.store->weekReviewSession();
    EXPECT_EQ(session.week, WorklogWeek(wednesday, f.store->calendar()));
    EXPECT_EQ(session.originDate, wednesday);
    EXPECT_EQ(session.verticalOffset, 300);
    EXPECT_EQ(session.route, WeekReviewSession::Route::review);
    EXPECT_FALSE(f.store->selectedBlockID());

    f.store->setSelectedDate(monday);
    f.store->openWeekReview();
    EXPECT_EQ(f.store->weekReviewSession()->originDate, wednesday);
}

TEST(WorklogStoreWeekReview, ReviewsTheWeekUpToToday)
{
    ReviewFixture f({block(1, 540, 600)});
    // Wednesday 10:00: Monday to today.
    const std::optional<WeekReview> current = f.store->weekReview(f.clock);
    ASSERT_TRUE(current);
    ASSERT_EQ(current->days.size(), 3u);
    EXPECT_EQ(current->days[0].date, monday);
    EXPECT_EQ(current->days[0].horizon, 1440);
    EXPECT_EQ(current->days[2].horizon, 600);
    EXPECT_EQ(current->days[2].blocks, f.day());
    EXPECT_EQ(current->days[2].summary, f.store->summary(wednesday, f.clock));
    EXPECT_EQ(current->days[2].slots, f.store->openSlots(wednesday, f.clock));
    EXPECT_TRUE(current->isOngoing);

    // The same week seen a fortnight later is complete and over.
    const std::optional<WeekReview> past = f.store->weekReview(at(today.addDays(14), 9));
    ASSERT_TRUE(past);
    EXPECT_EQ(past->days.size(), 7u);
    EXPECT_FALSE(past->isOngoing);

    f.store->closeWeekReview();
    EXPECT_FALSE(f.store->weekReview(f.clock));
}

TEST(WorklogStoreWeekReview, AnEntryOpensItsDayAndTheReviewReturnsOnceNothingItOpenedIsShown)
{
    ScopedLanguage language(AppLanguage::de);
    const TimeBlock copy = calendarCopy(1, 480, 540);
    ReviewFixture f({copy});
    f.store->setWeekScrollOffset(0); // scrolled meanwhile; the review puts it back

    f.store->openWeekReviewEntry(WeekReview::Entry{wednesday, copy});
    EXPECT_EQ(f.route(), WeekReviewSession::Route::editor);
    EXPECT_EQ(f.store->timelineMode(), TimelineMode::day);
    EXPECT_EQ(f.store->dayPresentation(), DayPresentation::single);
    EXPECT_EQ(f.store->selectedDate(), wednesday);
    EXPECT_EQ(f.store->expandedBlockID(), copy.id);
    EXPECT_EQ(f.store->weekReturnDate(), monday);
    EXPECT_EQ(f.store->overviewReturnLabel(), QStringLiteral("Zurück zur Wochenprüfung"));
    f.store->openWeekReviewEntry(WeekReview::Entry{wednesday, copy}); // only from the review itself
    EXPECT_EQ(f.route(), WeekReviewSession::Route::editor);

    f.store->resumeWeekReviewIfReady();
    EXPECT_EQ(f.route(), WeekReviewSession::Route::editor);
    f.store->closeExpandedBlock();
    EXPECT_FALSE(f.store->weekReviewChildPresented());
    f.store->resumeWeekReviewIfReady();
    EXPECT_EQ(f.route(), WeekReviewSession::Route::review);
    EXPECT_EQ(f.store->timelineMode(), TimelineMode::week);
    EXPECT_EQ(f.store->selectedDate(), wednesday);
    EXPECT_FALSE(f.store->weekReturnDate());
    EXPECT_EQ(f.store->weekScrollOffset(), 300);
    EXPECT_EQ(f.store->weekHorizontalOffset(), 40);

    // An entry whose block is gone opens no editor, so the review is back at once.
    f.store->openWeekReviewEntry(WeekReview::Entry{monday, copy});
    EXPECT_EQ(f.route(), WeekReviewSession::Route::review);
    EXPECT_EQ(f.store->timelineMode(), TimelineMode::week);
}

TEST(WorklogStoreWeekReview, EachChildOfTheReviewHoldsItBack)
{
    struct Child {
        const char* name;
        std::function<void(WorklogStore&)> show;
    };
    const Child children[] = {
        {"expanded editor", [](WorklogStore& s) { s.setExpandedBlockID(numberedId(1)); }},
        {"pending change",
         [](WorklogStore& s) {
             s.setPendingChange(PendingChange{wednesday, {}, block(5, 600, 630), {}, {}});
         }},
        {"fill-in sheet", [](WorklogStore& s) { s.setBulkEntryDraft(BulkEntryDraft{}); }},
        {"calendar review", [](WorklogStore& s) { s.setReviewIDs(std::vector<QUuid>{}); }},
        {"report", [](WorklogStore& s) { s.setReportPresented(true); }},
    };
    for (const Child& child : children) {
        SCOPED_TRACE(child.name);
        ReviewFixture f({block(1, 540, 600)});
        f.store->openWeekReviewEntry(WeekReview::Entry{wednesday, block(1, 540, 600)});
        f.store->closeExpandedBlock();
        ASSERT_EQ(f.route(), WeekReviewSession::Route::editor);
        child.show(*f.store);
        EXPECT_TRUE(f.store->weekReviewChildPresented());
        f.store->resumeWeekReviewIfReady();
        EXPECT_EQ(f.route(), WeekReviewSession::Route::editor);
        EXPECT_EQ(f.store->timelineMode(), TimelineMode::day);
    }
}

TEST(WorklogStoreWeekReview, TheReportIsOpenedFromTheReviewItself)
{
    ReviewFixture f({block(1, 540, 600)});
    f.store->setReportPreferences(ReportPreferences{ReportRange::day, {}, true});
    EXPECT_FALSE(f.store->weekReportContext());

    f.store->openWeekReviewEntry(WeekReview::Entry{wednesday, block(1, 540, 600)});
    f.store->openWeekReviewReport();
    EXPECT_FALSE(f.store->reportPresented());
    f.store->closeExpandedBlock();
    f.store->returnToWeek(); // the back button during a review resumes it
    ASSERT_EQ(f.route(), WeekReviewSession::Route::review);

    f.store->openWeekReviewReport();
    EXPECT_EQ(f.route(), WeekReviewSession::Route::report);
    EXPECT_TRUE(f.store->reportPresented());
    EXPECT_EQ(f.store->weekReportContext(), (WeekReportContext{f.store->weekReviewSession()->week, true}));

    f.store->setReportPresented(false);
    f.store->resumeWeekReviewIfReady();
    EXPECT_EQ(f.route(), WeekReviewSession::Route::review);
    EXPECT_FALSE(f.store->weekReportContext());
}

TEST(WorklogStoreWeekReview, AGapOrAFillInOpensItsDayForWork)
{
    ReviewFixture f;
    f.store->openWeekReviewGap(WeekReview::Gap{monday, f.store->openSlots(monday, f.clock).front()});
    EXPECT_EQ(f.route(), WeekReviewSession::Route::editor);
    EXPECT_EQ(f.store->selectedDate(), monday);
    ASSERT_TRUE(f.store->pendingChange());
    f.store->cancelPendingChange();
    f.store->resumeWeekReviewIfReady();
    ASSERT_EQ(f.route(), WeekReviewSession::Route::review);

    f.store->fillWeekReviewDay(monday, f.clock);
    EXPECT_EQ(f.route(), WeekReviewSession::Route::editor);
    ASSERT_TRUE(f.store->bulkEntryDraft());
    EXPECT_EQ(f.store->bulkEntryDraft()->day, monday);
}

TEST(WorklogStoreWeekReview, ClosingReturnsToTheWeekAsItWas)
{
    ReviewFixture f({block(1, 540, 600)});
    f.store->setAppSection(AppSection::weeklyReview);
    f.store->openWeekReviewEntry(WeekReview::Entry{wednesday, block(1, 540, 600)});
    f.store->setWeekScrollOffset(0);
    f.store->setWeekHorizontalOffset(0);

    f.store->closeWeekReview();
    EXPECT_FALSE(f.store->weekReviewSession());
    EXPECT_FALSE(f.store->expandedBlockID());
    EXPECT_EQ(f.store->timelineMode(), TimelineMode::week);
    EXPECT_EQ(f.store->selectedDate(), wednesday);
    EXPECT_EQ(f.store->weekScrollOffset(), 300);
    EXPECT_EQ(f.store->weekHorizontalOffset(), 40);
    EXPECT_EQ(f.store->appSection(), AppSection::timeline);

    // A changed draft is settled first; keeping it keeps the review.
    ReviewFixture g({block(1, 540, 600)});
    g.store->beginWeekEntry(wednesday, block(1, 540, 600), std::nullopt);
    g.store->weekDraft()->setNote(QStringLiteral("neu"));
    g.asked.answers = {KeepChangesAnswer::keepEditing};
    g.store->closeWeekReview();
    EXPECT_TRUE(g.store->weekReviewSession());
    EXPECT_EQ(g.asked.messages, std::vector<QString>{weekQuestion()});
}

TEST(WorklogStoreWeekReview, AKeptDraftKeepsTheReviewAsItIs)
{
    ReviewFixture f({block(1, 540, 600)});
    f.store->beginWeekEntry(wednesday, block(1, 540, 600), std::nullopt);
    ASSERT_TRUE(f.store->weekDraft());
    f.store->weekDraft()->setTitle(QStringLiteral("Geändert"));

    f.asked.answers = {KeepChangesAnswer::keepEditing};
    f.store->openWeekReviewGap(WeekReview::Gap{monday, f.store->openSlots(monday, f.clock).front()});
    EXPECT_EQ(f.asked.messages, std::vector<QString>{weekQuestion()});
    EXPECT_EQ(f.route(), WeekReviewSession::Route::review);
    EXPECT_EQ(f.store->timelineMode(), TimelineMode::week);
    EXPECT_EQ(f.store->selectedDate(), wednesday);
    EXPECT_FALSE(f.store->pendingChange());
    ASSERT_TRUE(f.store->weekDraft());
    EXPECT_EQ(f.store->weekDraft()->title(), QStringLiteral("Geändert"));
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
