#include "store/WorklogStore.h"

#include "EditingTestSupport.h"

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace test;
using namespace Qt::StringLiterals;

const QDate yesterday = today.addDays(-1);

ReminderDecision missingTime(QDate day, std::int64_t start, std::int64_t end)
{
    return ReminderDecision{dayKey(day), OpenSlot{start, end, u"hint"_s, OpenSlotKind::missing()}};
}

TEST(WorklogStoreHandOffs, QuickCaptureOpensAnEntryOnTodayAndReturnsToTheDayShownBefore)
{
    EditingFixture f({block(1, 540, 570)});
    f.store->setSelectedDate(dayKey(yesterday));
    const std::vector<TimeBlock> before = f.day();

    ASSERT_TRUE(f.store->beginQuickCapture(at(today, 10, 2), std::nullopt));

    EXPECT_EQ(f.store->selectedDate(), dayKey(today));
    EXPECT_TRUE(f.store->quickCapturePresented());
    ASSERT_TRUE(f.store->pendingChange());
    const PendingChange& change = *f.store->pendingChange();
    EXPECT_TRUE(change.isNew());
    EXPECT_EQ(change.day, dayKey(today));
    EXPECT_EQ(change.candidate.title, QString());
    // From the end of the last block up to now on the 5-minute grid.
    EXPECT_EQ((std::pair{change.candidate.startMinute, change.candidate.endMinute}),
              (std::pair<std::int64_t, std::int64_t>{570, 600}));
    EXPECT_TRUE(f.store->busy());

    // Closed without saving: nothing is written and the earlier day is shown again.
    f.store->endQuickCapture(dayKey(yesterday));
    EXPECT_FALSE(f.store->pendingChange());
    EXPECT_FALSE(f.store->titleFocusRequestID());
    EXPECT_FALSE(f.store->quickCapturePresented());
    EXPECT_EQ(f.store->selectedDate(), dayKey(yesterday));
    EXPECT_EQ(f.day(), before);
    EXPECT_EQ(f.undoSteps(), 0u);
}

TEST(WorklogStoreHandOffs, AQuickEntrySavedInThePanelStaysWhenThePanelCloses)
{
    EditingFixture f;
    ASSERT_TRUE(f.store->beginQuickCapture(at(today, 10), std::nullopt));
    PendingChange change = *f.store->pendingChange();
    change.candidate.title = u"Inbox"_s;
    f.store->setPendingChange(change);
    f.store->confirmPendingChange(false, false);
    f.store->endQuickCapture(std::nullopt);

    EXPECT_EQ(f.day().size(), 1u);
    EXPECT_EQ(f.day().front().title, u"Inbox"_s);
    EXPECT_EQ(f.store->selectedDate(), dayKey(today));
}

TEST(WorklogStoreHandOffs, AMissingTimeReminderOpensWhatIsStillMissing)
{
    // The reminder named 14:00-15:30; by 15:10 the stretch 14:40-15:00 has been recorded.
    EditingFixture f({block(1, 880, 900)});

    ASSERT_TRUE(f.store->beginQuickCapture(at(today, 15, 10), missingTime(today, 840, 930)));

    const TimeBlock& candidate = f.store->pendingChange()->candidate;
    EXPECT_EQ(candidate.title, QString());
    EXPECT_EQ((std::pair{candidate.startMinute, candidate.endMinute}),
              (std::pair<std::int64_t, std::int64_t>{840, 880}));
}

TEST(WorklogStoreHandOffs, QuickCaptureRefusesWithoutChangingAnything)
{
    const TimeBlock reviewed = calendarCopy(1, 480, 540);
    struct Row {
        const char* name;
        std::function<void(WorklogStore&)> arrange;
        std::optional<ReminderDecision> reminder;
    };
    const Row rows[] = {
        {"the entry editor is open", [](WorklogStore& s) { s.beginEntry(u"Open"_s, 700, 730); }, std::nullopt},
        {"a kept draft", [](WorklogStore& s) { s.setResolveAIChanges([] { return false; }); }, std::nullopt},
        {"yesterday's reminder after midnight", [](WorklogStore&) {}, missingTime(yesterday, 900, 960)},
        {"a reminder recorded meanwhile", [](WorklogStore&) {}, missingTime(today, 540, 600)},
        {"a calendar review", [](WorklogStore&) {},
         ReminderDecision{dayKey(today), OpenSlot{480, 540, u"hint"_s, OpenSlotKind::calendarReview({reviewed.id})}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EditingFixture f({reviewed, block(2, 540, 600)});
        f.store->setSelectedDate(dayKey(yesterday));
        row.arrange(*f.store);
        const std::optional<PendingChange> open = f.store->pendingChange();

        EXPECT_FALSE(f.store->beginQuickCapture(at(today, 10), row.reminder));

        EXPECT_EQ(f.store->pendingChange(), open);
        EXPECT_FALSE(f.store->quickCapturePresented());
        EXPECT_EQ(f.store->selectedDate(), dayKey(yesterday));
    }

    StoreFixture demo;
    std::unique_ptr<WorklogStore> store = demo.make(WorklogInitialContent::sample, true);
    EXPECT_FALSE(store->beginQuickCapture(at(today, 10), std::nullopt));
    EXPECT_FALSE(store->pendingChange());
}

TEST(WorklogStoreHandOffs, QuickCaptureAdoptsTheSystemsTimeZoneFirst)
{
    EditingFixture f({block(1, 540, 600)});
    f.systemCalendar = Calendar(newYork);

    ASSERT_TRUE(f.store->beginQuickCapture(at(today, 10), std::nullopt));

    EXPECT_EQ(f.store->calendar(), Calendar(newYork));
    // 10:00 in Berlin is 04:00 in New York, on the same calendar day.
    EXPECT_EQ(f.store->selectedDate(), dayKey(today, newYork));
    EXPECT_EQ(f.store->pendingChange()->candidate.endMinute, 240);
    EXPECT_EQ(f.store->blocks(dayKey(today, newYork)).size(), 1u);
}

TEST(WorklogStoreHandOffs, AReminderOpensItsSlotOnItsDay)
{
    const TimeBlock copy = calendarCopy(1, 480, 540);
    {
        EditingFixture f({block(2, 540, 600)});
        f.store->setSelectedDate(dayKey(yesterday));
        const ReminderDecision reminder = missingTime(today, 480, 540);
        f.store->setReminderNotice(reminder);

        f.store->openReminder(reminder, at(today, 10));

        EXPECT_EQ(f.store->selectedDate(), dayKey(today));
        EXPECT_FALSE(f.store->reminderNotice());
        ASSERT_TRUE(f.store->pendingChange());
        EXPECT_EQ(f.store->pendingChange()->candidate.startMinute, 480);
        EXPECT_EQ(f.store->pendingChange()->candidate.endMinute, 540);
    }
    {
        EditingFixture f({copy});
        const ReminderDecision review{dayKey(today),
                                      OpenSlot{480, 540, u"hint"_s, OpenSlotKind::calendarReview({copy.id})}};
        f.store->setReminderNotice(review);

        f.store->openReminder(review, at(today, 10));

        EXPECT_EQ(f.store->reviewIDs(), std::vector<QUuid>{copy.id});
        EXPECT_FALSE(f.store->pendingChange());
        EXPECT_FALSE(f.store->reminderNotice());
    }
}

TEST(WorklogStoreHandOffs, AReminderThatCannotBeOpenedOpensNothing)
{
    struct Row {
        const char* name;
        std::function<void(WorklogStore&)> arrange;
        ReminderDecision reminder;
        bool noticeStays;
    };
    const Row rows[] = {
        {"the store is busy", [](WorklogStore& s) { s.setSearchPresented(true); }, missingTime(today, 480, 540), false},
        {"nothing is left of it", [](WorklogStore&) {}, missingTime(yesterday, 480, 540), false},
        // Its day cannot be shown: the slot's minutes must not land on the day that is.
        {"its day cannot be selected", [](WorklogStore& s) { s.setResolveAIChanges([] { return false; }); },
         missingTime(today, 480, 540), true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EditingFixture f({block(2, 540, 600)});
        f.store->setSelectedDate(dayKey(yesterday));
        row.arrange(*f.store);
        f.store->setReminderNotice(row.reminder);

        f.store->openReminder(row.reminder, at(today, 10));

        EXPECT_EQ(f.store->reminderNotice().has_value(), row.noticeStays);
        EXPECT_FALSE(f.store->pendingChange());
        EXPECT_FALSE(f.store->reviewIDs());
        EXPECT_EQ(f.store->selectedDate(), dayKey(yesterday));
    }
}

TEST(WorklogStoreHandOffs, TheAIEntryWindowOpensOnASavedLog)
{
    EditingFixture f({block(1, 540, 600)});
    int commits = 0;
    f.store->setCommitActiveEditor([&] { ++commits; });
    const std::size_t saves = f.saves();

    f.store->beginAIEntries();

    EXPECT_TRUE(f.store->aiEntriesPresented());
    EXPECT_EQ(f.saves(), saves + 1);
    EXPECT_GE(commits, 1);

    struct Row {
        const char* name;
        std::function<void(WorklogStore&)> arrange;
    };
    const Row refusals[] = {
        {"busy", [](WorklogStore& s) { s.setReportPresented(true); }},
        {"a kept draft", [](WorklogStore& s) { s.setResolveAIChanges([] { return false; }); }},
    };
    for (const Row& row : refusals) {
        SCOPED_TRACE(row.name);
        EditingFixture g({block(1, 540, 600)});
        row.arrange(*g.store);
        const std::size_t before = g.saves();
        g.store->beginAIEntries();
        EXPECT_FALSE(g.store->aiEntriesPresented());
        EXPECT_EQ(g.saves(), before);
    }
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
