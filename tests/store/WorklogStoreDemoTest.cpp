#include "store/WorklogStore.h"

#include "store/StoreTestSupport.h"

#include "calendar/model/CalendarConnectionReader.h"
#include "calendar/model/CalendarTestDoubles.h"
#include "onboarding/model/OnboardingState.h"

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace test;

// Titles and durations: the generator gives templates fresh ids on every run.
std::vector<std::pair<QString, std::int64_t>> templateShapes(const std::vector<QuickTemplate>& templates)
{
    std::vector<std::pair<QString, std::int64_t>> shapes;
    for (const QuickTemplate& t : templates)
        shapes.emplace_back(t.title, t.duration);
    return shapes;
}

TEST(WorklogStoreDemo, GeneratedDataAreReproducibleAndStartFromDefaultSettings)
{
    StoreFixture f;
    auto own = f.make();
    const WorklogSnapshot ownBefore = own->snapshot();
    EXPECT_FALSE(own->generateDemoData(at(today, 9), 7));
    EXPECT_TRUE(own->snapshot() == ownBefore);

    auto demo = f.make(WorklogInitialContent::empty, true);
    auto again = f.make(WorklogInitialContent::empty, true);
    // Whatever the demo window was left with goes.
    demo->setCoreStartMinute(420);
    demo->setWorkingWeekdays(std::set<std::int64_t>{2, 3});
    demo->setReferenceStyles({{QStringLiteral("#x"), ReferenceStyle{ReferenceColorToken::blue}}});
    demo->setStatusMessage(QStringLiteral("alt"));
    editDay(*demo, dayKey(today), [](std::vector<TimeBlock>& blocks) { blocks.push_back(block(1, 600, 660)); });
    ASSERT_FALSE(WorklogStoreProbe::undoStack(*demo).empty());

    const Date now = at(today, 9);
    ASSERT_TRUE(demo->generateDemoData(now, 42));
    ASSERT_TRUE(again->generateDemoData(now, 42));
    EXPECT_EQ(demo->days(), again->days());
    EXPECT_EQ(templateShapes(demo->quickTemplates()), templateShapes(again->quickTemplates()));
    EXPECT_FALSE(demo->days().empty());
    EXPECT_EQ(demo->demoReferenceDate(), now);
    ASSERT_TRUE(demo->demoPeriod());
    EXPECT_EQ(demo->selectedDate(), dayKey(today));

    EXPECT_EQ(demo->coreStartMinute(), 480);
    EXPECT_EQ(demo->coreEndMinute(), 1020);
    EXPECT_EQ(demo->workingWeekdays(), (std::set<std::int64_t>{2, 3, 4, 5, 6}));
    EXPECT_TRUE(demo->referenceStyles().empty());
    EXPECT_EQ(demo->statusMessage(), std::nullopt);
    EXPECT_TRUE(WorklogStoreProbe::undoStack(*demo).empty());
    EXPECT_TRUE(f.persistence->saved.empty());

    auto other = f.make(WorklogInitialContent::empty, true);
    ASSERT_TRUE(other->generateDemoData(now, 43));
    EXPECT_NE(other->days(), demo->days());
}

TEST(WorklogStoreDemo, MonthButtonsKeepTheDayOfMonthOrTakeTheMonthsLastDay)
{
    StoreFixture f;
    auto demo = f.make(WorklogInitialContent::empty, true);
    demo->selectDemoMonth(1);
    EXPECT_EQ(demo->selectedDate(), dayKey(today));

    const QDate reference(2026, 1, 31);
    ASSERT_TRUE(demo->generateDemoData(at(reference, 15), 1));
    const std::vector<std::pair<int, QDate>> cases{
        {1, QDate(2026, 2, 28)}, {-1, QDate(2025, 12, 31)}, {0, reference}, {2, QDate(2026, 3, 31)}};
    for (const auto& [offset, expected] : cases) {
        demo->selectDemoMonth(offset);
        EXPECT_EQ(demo->selectedDate(), dayKey(expected)) << offset;
    }

    auto own = f.make();
    own->setDemoReferenceDate(at(reference, 15));
    own->selectDemoMonth(1);
    EXPECT_EQ(own->selectedDate(), dayKey(today));
}

TEST(WorklogStoreDemo, ResettingTheSampleDemoBringsBackTheSampleDay)
{
    StoreFixture f;
    auto demo = f.make(WorklogInitialContent::sample, true);
    const QDate later = today.addDays(3);
    WorklogDays days = demo->days();
    days[dayKey(today)].clear();
    demo->setDays(days);
    demo->setCalendarSuppressions({{dayKey(today), {CalendarEventReference{QStringLiteral("c"), QStringLiteral("e")}}}});
    demo->toggleGapsPanel();
    demo->setTemplateFormOpen(true);

    demo->reset(at(later, 8));
    EXPECT_EQ(demo->selectedDate(), dayKey(later));
    EXPECT_EQ(demo->days(), (WorklogDays{{dayKey(later), WorklogStore::sampleBlocks()}}));
    EXPECT_TRUE(demo->calendarSuppressions().empty());
    EXPECT_FALSE(demo->gapsCollapsed());
    EXPECT_FALSE(demo->templateFormOpen());

    auto empty = f.make(WorklogInitialContent::empty, true);
    editDay(*empty, dayKey(today), [](std::vector<TimeBlock>& blocks) { blocks.push_back(block(1, 600, 660)); });
    empty->reset(at(later, 8));
    EXPECT_TRUE(empty->days().empty());
    EXPECT_TRUE(f.persistence->saved.empty());
}

TEST(WorklogStoreDemo, TheStartupOfferIsMadeOnceAndOnlyOnAnEmptyWorkingLog)
{
    StoreFixture f;
    auto store = f.make();
    EXPECT_FALSE(store->canOfferStartupDemo());
    store->setStartupDemoOffered(true);
    store->setDays({{dayKey(today), {}}});
    EXPECT_TRUE(store->canOfferStartupDemo());

    int handled = 0;
    int requested = 0;
    int committed = 0;
    store->markStartupDemoHandled = [&] { ++handled; };
    store->requestGeneratedDemo = [&] { ++requested; };

    editDay(*store, dayKey(today), [](std::vector<TimeBlock>& blocks) { blocks.push_back(block(1, 600, 660)); });
    EXPECT_FALSE(store->canOfferStartupDemo());
    store->undoLastTimeChange();
    EXPECT_TRUE(store->canOfferStartupDemo());

    store->setCommitActiveEditor([&] { ++committed; });
    store->setIsInteracting(true);
    store->openGeneratedDemo();
    EXPECT_EQ(requested, 0);
    store->setIsInteracting(false);

    const std::size_t writes = f.persistence->saved.size();
    store->openGeneratedDemo();
    EXPECT_EQ(std::tuple(committed, handled, requested), std::tuple(1, 1, 1));
    EXPECT_EQ(f.persistence->saved.size(), writes + 1);
    EXPECT_FALSE(store->startupDemoOffered());
    EXPECT_FALSE(store->canOfferStartupDemo());

    auto demo = f.make(WorklogInitialContent::empty, true);
    demo->requestGeneratedDemo = [&] { ++requested; };
    demo->openGeneratedDemo();
    EXPECT_EQ(requested, 1);
}

TEST(WorklogStoreDemo, TheIntroductionOpensOnlyWhenNothingIsUnderWay)
{
    StoreFixture f;
    auto store = f.make();
    auto introduction = std::make_shared<OnboardingState>(nullptr);
    store->setIntroduction(introduction);
    store->setSearchPresented(true);
    store->showIntroduction();
    EXPECT_FALSE(introduction->isPresented());

    store->setSearchPresented(false);
    store->setSelectedBlockID(numberedId(1));
    store->showIntroduction();
    EXPECT_TRUE(introduction->isPresented());
    EXPECT_EQ(store->selectedBlockID(), std::nullopt);

    auto demo = f.make(WorklogInitialContent::empty, true);
    auto demoIntroduction = std::make_shared<OnboardingState>(nullptr);
    demo->setIntroduction(demoIntroduction);
    demo->showIntroduction();
    EXPECT_FALSE(demoIntroduction->isPresented());
}

struct PracticeFixture : ::testing::Test {
    StoreFixture f;
    std::unique_ptr<WorklogStore> real = f.make();
    // The practice runs on a store of its own over its own (memory) storage.
    StoreFixture p;
    std::unique_ptr<WorklogStore> practice = p.make();
    const QuickTemplate shared{numberedId(70), QStringLiteral("Gemeinsam"), 30};
    const QuickTemplate fresh{numberedId(71), QStringLiteral("Neu"), 45};
    const QuickTemplate unchosen{numberedId(72), QStringLiteral("Nicht gewählt"), 15};

    void SetUp() override
    {
        std::vector<QuickTemplate> own = real->quickTemplates();
        own.push_back(shared);
        real->setQuickTemplates(own);
        real->flushPersistence();
        practice->setIsPracticeMode(true);
        practice->setCoreStartMinute(540);
        practice->setCoreEndMinute(1080);
        practice->setWorkingWeekdays(std::set<std::int64_t>{2, 3, 4, 5});
        practice->setQuickTemplates({shared, fresh, unchosen});
    }
};

TEST_F(PracticeFixture, KeptHoursHoldFromTodayAndOnlyNewChosenTemplatesAreAdded)
{
    const Date yesterday = dayKey(today.addDays(-1));
    const EffectiveWorkSchedule before = real->schedule(yesterday);
    const std::size_t practiceWrites = p.persistence->saved.size();
    const std::size_t templateCount = real->quickTemplates().size();

    ASSERT_TRUE(real->applyPracticeSettings(*practice, true, {shared.id, fresh.id}));

    EXPECT_EQ(real->schedule(yesterday), before);
    const std::optional<WorkWindow> friday = real->workWindow(dayKey(today.addDays(2)));
    const std::optional<WorkWindow> thursday = real->workWindow(dayKey(today.addDays(1)));
    EXPECT_EQ(friday, std::nullopt);
    ASSERT_TRUE(thursday);
    EXPECT_EQ(std::pair(thursday->startMinute, thursday->endMinute), std::pair(std::int64_t(540), std::int64_t(1080)));
    ASSERT_EQ(real->quickTemplates().size(), templateCount + 1);
    EXPECT_EQ(real->quickTemplates().back(), fresh);
    EXPECT_TRUE(f.persistence->saved.back() == real->snapshot());
    EXPECT_EQ(p.persistence->saved.size(), practiceWrites);
}

TEST_F(PracticeFixture, AFailedSaveLeavesTheRealStoreAsItWas)
{
    const std::int64_t coreStart = real->coreStartMinute();
    const std::int64_t coreEnd = real->coreEndMinute();
    const std::set<std::int64_t> weekdays = real->workingWeekdays();
    const std::vector<EffectiveWorkSchedule> schedules = real->workSchedules();
    const std::vector<QuickTemplate> templates = real->quickTemplates();
    f.persistence->saveFailure = QStringLiteral("voll");

    EXPECT_FALSE(real->applyPracticeSettings(*practice, true, {fresh.id}));
    EXPECT_EQ(real->coreStartMinute(), coreStart);
    EXPECT_EQ(real->coreEndMinute(), coreEnd);
    EXPECT_EQ(real->workingWeekdays(), weekdays);
    EXPECT_EQ(real->workSchedules(), schedules);
    EXPECT_EQ(real->quickTemplates(), templates);
    EXPECT_TRUE(real->persistenceErrorMessage());
    EXPECT_EQ(f.scheduler.pending(), 0u);

    // Still failing on the retry: refused before anything changes.
    EXPECT_FALSE(real->applyPracticeSettings(*practice, true, {fresh.id}));
    EXPECT_EQ(real->quickTemplates(), templates);

    // Once the storage works again the retry clears the error and the practice is carried over.
    f.persistence->saveFailure.reset();
    EXPECT_TRUE(real->applyPracticeSettings(*practice, false, {fresh.id}));
    EXPECT_EQ(real->coreStartMinute(), coreStart);
    EXPECT_EQ(real->quickTemplates().back(), fresh);

    practice->setIsPracticeMode(false);
    EXPECT_FALSE(real->applyPracticeSettings(*practice, true, {unchosen.id}));
}

CalendarStoreEvent meeting(const QString& id, int hour)
{
    CalendarStoreEvent e;
    e.eventIdentifier = id;
    e.calendarItemIdentifier = id;
    e.title = QStringLiteral("Meeting ") + id;
    e.startDate = at(today, hour);
    e.endDate = at(today, hour + 1);
    return e;
}

// A store reading one calendar with two meetings on today, of which the user removed the second
// (suppressed) and logged two entries; everything saved.
struct ResetDayFixture {
    MemoryDefaults calendarDefaults;
    ManualDelayedCalls calendarTimers;
    std::shared_ptr<FakeCalendarEventStore> eventStore = std::make_shared<FakeCalendarEventStore>();
    StoreFixture f;
    std::unique_ptr<WorklogStore> store;
    const Date day = dayKey(today);

    ResetDayFixture()
    {
        const QString work = QStringLiteral("cal-1");
        eventStore->data().calendars = {{work, QStringLiteral("Work"), std::nullopt}};
        eventStore->data().eventsByCalendar[work] = {meeting(QStringLiteral("m1"), 9),
                                                     meeting(QStringLiteral("m2"), 14)};
        calendarDefaults.setString(CalendarService::selectionKey, work);
        calendarDefaults.setBool(CalendarService::automaticallyConfirmKey, false);
        CalendarServiceEnvironment env;
        env.now = [this] { return f.clock; };
        env.scheduleDelayedCall = calendarTimers.scheduler();
        f.calendarService = std::make_shared<CalendarService>(eventStore, &calendarDefaults, true,
                                                              CalendarConnectionReader::overStore(eventStore), env);
        store = f.make();
        store->prepareCalendarIntegration();
    }

    void logTheDay()
    {
        ASSERT_EQ(store->blocks(day).size(), 2u);
        const TimeBlock removed = store->blocks(day)[1];
        store->removeBlock(removed.id);
        ASSERT_FALSE(store->calendarSuppressions().at(day).empty());
        editDay(*store, day, [](std::vector<TimeBlock>& blocks) {
            blocks.push_back(block(1, 600, 660));
            blocks.push_back(block(2, 700, 760));
        });
        store->flushPersistence();
    }

    QStringList events() const
    {
        QStringList shown;
        for (const TimeBlock& b : store->blocks(day))
            shown << b.sourceEventIdentifier.value_or(b.title);
        return shown;
    }
};

TEST(WorklogStoreDemo, ResettingADayKeepsOnlyItsCalendarAndOneUndoBringsItBack)
{
    ResetDayFixture r;
    ASSERT_NO_FATAL_FAILURE(r.logTheDay());
    StoreFixture& f = r.f;
    WorklogStore* store = r.store.get();
    const Date day = r.day;
    const std::vector<TimeBlock> before = store->blocks(day);
    const auto suppressed = store->calendarSuppressions().at(day);
    const WorklogSnapshot saved = store->snapshot();
    const std::size_t steps = WorklogStoreProbe::undoStack(*store).size();

    store->resetSelectedDay();
    EXPECT_EQ(r.events(), (QStringList{QStringLiteral("m1"), QStringLiteral("m2")}));
    EXPECT_FALSE(store->calendarSuppressions().contains(day) && !store->calendarSuppressions().at(day).empty());
    EXPECT_EQ(WorklogStoreProbe::undoStack(*store).size(), steps + 1);
    EXPECT_FALSE(store->actionFeedback());

    // The debounced save writes the state before the reset as the day's backup first.
    f.backup->daily.clear();
    f.scheduler.advance(WorklogStore::saveDebounce);
    ASSERT_EQ(f.backup->daily.size(), 1u);
    EXPECT_TRUE(f.backup->daily[0].document.snapshot == saved);

    store->undoLastTimeChange();
    EXPECT_EQ(store->blocks(day), before);
    EXPECT_EQ(store->calendarSuppressions().at(day), suppressed);
}

TEST(WorklogStoreDemo, ACalendarReadPutOffByABusyStoreBelongsToTheResetsUndoStep)
{
    ResetDayFixture r;
    ASSERT_NO_FATAL_FAILURE(r.logTheDay());
    const std::vector<TimeBlock> before = r.store->blocks(r.day);
    const auto suppressed = r.store->calendarSuppressions().at(r.day);

    // The quick-capture panel is open: the day's calendar is read once the store is idle again.
    r.store->setQuickCapturePresented(true);
    r.store->resetSelectedDay();
    ASSERT_TRUE(r.store->blocks(r.day).empty());
    ASSERT_TRUE(r.store->calendarRefreshRequested());
    r.store->setQuickCapturePresented(false);
    r.store->refreshCalendarWhenIdle();
    ASSERT_EQ(r.events(), (QStringList{QStringLiteral("m1"), QStringLiteral("m2")}));

    r.store->undoLastTimeChange();
    EXPECT_EQ(r.store->blocks(r.day), before);
    EXPECT_EQ(r.store->calendarSuppressions().at(r.day), suppressed);

    r.store->redoLastChange();
    EXPECT_EQ(r.events(), (QStringList{QStringLiteral("m1"), QStringLiteral("m2")}));
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
