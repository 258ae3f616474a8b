/*
 * Checks how a quick capture, a reminder and the AI entry window open on the store. Quick capture
 * and missing-time reminders select the target day and propose the free stretch as a pending
 * change, which is written only when confirmed; a calendar reminder opens a review instead. The AI
 * window first commits the active editor and saves the log. The refusal tests put an obstacle in
 * place, make the call and compare the state, because a refused hand-off must not leave another
 * day selected or a window open.
 */
#include "store/WorklogStore.h"
#include "store/WorklogStoreAIPrompts.h"
#include "store/WorklogStoreActivity.h"
#include "store/WorklogStoreDayQueries.h"
#include "store/WorklogStoreEditors.h"
#include "store/WorklogStoreHandOffs.h"
#include "store/WorklogStorePendingChanges.h"
#include "store/WorklogStoreReminders.h"
#include "store/WorklogStoreSelection.h"
#include "store/WorklogStoreSheets.h"

#include "EditingTestSupport.h"

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace test;
using namespace Qt::StringLiterals;

const QDate yesterday = today.addDays(-1);

// Builds a reminder for unrecorded time. Start and end are minutes of the given day, so 840 to 930
// is 14:00 to 15:30.
ReminderDecision missingTime(QDate day, std::int64_t start, std::int64_t end)
{
    return ReminderDecision{dayKey(day), OpenSlot{start, end, u"hint"_s, OpenSlotKind::missing()}};
}

TEST(WorklogStoreHandOffs, QuickCaptureOpensAnEntryOnTodayAndReturnsToTheDayShownBefore)
{
    EditingFixture f({block(1, 540, 570)});
    // Starts on another day, so that both the switch to today and the way back can be seen.
    storeSelection(*f.store).setSelectedDate(dayKey(yesterday));
    const std::vector<TimeBlock> before = f.day();

    // 10:02 is minute 602, which goes down to 600 on the grid; the stored block ends at 570, so
    // the proposal is 570 to 600.
    ASSERT_TRUE(storeHandOffs(*f.store).beginQuickCapture(at(today, 10, 2), std::nullopt));

    EXPECT_EQ(storeSelection(*f.store).selectedDate(), dayKey(today));
    EXPECT_TRUE(storeSheets(*f.store).quickCapturePresented());
    ASSERT_TRUE(storePendingChanges(*f.store).pendingChange());
    const PendingChange& change = *storePendingChanges(*f.store).pendingChange();
    EXPECT_TRUE(change.isNew());
    EXPECT_EQ(change.day, dayKey(today));
    EXPECT_EQ(change.candidate.title, QString());
    // From the end of the last block up to now on the 5-minute grid.
    EXPECT_EQ((std::pair{change.candidate.startMinute, change.candidate.endMinute}),
              (std::pair<std::int64_t, std::int64_t>{570, 600}));
    // The open entry counts as busy, which keeps other hand-offs out until it is closed.
    EXPECT_TRUE(storeActivity(*f.store).busy());

    // Closed without saving: nothing is written and the earlier day is shown again.
    storeHandOffs(*f.store).endQuickCapture(dayKey(yesterday));
    EXPECT_FALSE(storePendingChanges(*f.store).pendingChange());
    EXPECT_FALSE(storeEditors(*f.store).titleFocusRequestID());
    EXPECT_FALSE(storeSheets(*f.store).quickCapturePresented());
    EXPECT_EQ(storeSelection(*f.store).selectedDate(), dayKey(yesterday));
    EXPECT_EQ(f.day(), before);
    EXPECT_EQ(f.undoSteps(), 0u);
}

TEST(WorklogStoreHandOffs, AQuickEntrySavedInThePanelStaysWhenThePanelCloses)
{
    EditingFixture f;
    ASSERT_TRUE(storeHandOffs(*f.store).beginQuickCapture(at(today, 10), std::nullopt));
    // This is a copy: the new title takes effect only when it is handed back through
    // setPendingChange.
    PendingChange change = *storePendingChanges(*f.store).pendingChange();
    change.candidate.title = u"Inbox"_s;
    storePendingChanges(*f.store).setPendingChange(change);
    storePendingChanges(*f.store).confirmPendingChange(false, false);
    // Confirming has already put the entry into the log, so ending must not take it away. With no
    // day to go back to, today stays selected.
    storeHandOffs(*f.store).endQuickCapture(std::nullopt);

    EXPECT_EQ(f.day().size(), 1u);
    EXPECT_EQ(f.day().front().title, u"Inbox"_s);
    EXPECT_EQ(storeSelection(*f.store).selectedDate(), dayKey(today));
}

TEST(WorklogStoreHandOffs, AMissingTimeReminderOpensWhatIsStillMissing)
{
    // The reminder named 14:00-15:30; by 15:10 the stretch 14:40-15:00 has been recorded.
    EditingFixture f({block(1, 880, 900)});

    // 15:10 is minute 910, so 840 to 880 and 900 to 910 are still unrecorded. The entry gets the
    // earlier stretch, cut off at the recorded block, and not the full 840 to 930 of the reminder.
    ASSERT_TRUE(storeHandOffs(*f.store).beginQuickCapture(at(today, 15, 10), missingTime(today, 840, 930)));

    const TimeBlock& candidate = storePendingChanges(*f.store).pendingChange()->candidate;
    EXPECT_EQ(candidate.title, QString());
    EXPECT_EQ((std::pair{candidate.startMinute, candidate.endMinute}),
              (std::pair<std::int64_t, std::int64_t>{840, 880}));
}

TEST(WorklogStoreHandOffs, QuickCaptureRefusesWithoutChangingAnything)
{
    const TimeBlock reviewed = calendarCopy(1, 480, 540);
    struct Row {
        const char* name;
        // Puts the obstacle in place; empty where the reminder itself is the reason to refuse.
        std::function<void(WorklogStore&)> arrange;
        std::optional<ReminderDecision> reminder;
    };
    const Row rows[] = {
        {"the entry editor is open", [](WorklogStore& s) { storePendingChanges(s).beginEntry(u"Open"_s, 700, 730); },
         std::nullopt},
        {"a kept draft", [](WorklogStore& s) { storeAIPrompts(s).setResolveAIChanges([] { return false; }); },
         std::nullopt},
        {"yesterday's reminder after midnight", [](WorklogStore&) {}, missingTime(yesterday, 900, 960)},
        {"a reminder recorded meanwhile", [](WorklogStore&) {}, missingTime(today, 540, 600)},
        {"a calendar review", [](WorklogStore&) {},
         ReminderDecision{dayKey(today), OpenSlot{480, 540, u"hint"_s, OpenSlotKind::calendarReview({reviewed.id})}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The second block fills 540 to 600 completely, which is what leaves nothing of the
        // reminder for that time. The copy at 480 to 540 is the one the review row points to.
        EditingFixture f({reviewed, block(2, 540, 600)});
        storeSelection(*f.store).setSelectedDate(dayKey(yesterday));
        row.arrange(*f.store);
        // Taken after arrange: if an entry is already open, that very change has to survive the
        // refused call.
        const std::optional<PendingChange> open = storePendingChanges(*f.store).pendingChange();

        EXPECT_FALSE(storeHandOffs(*f.store).beginQuickCapture(at(today, 10), row.reminder));

        EXPECT_EQ(storePendingChanges(*f.store).pendingChange(), open);
        EXPECT_FALSE(storeSheets(*f.store).quickCapturePresented());
        // Today must not stay selected after a refusal, or the user would lose the day they were
        // looking at.
        EXPECT_EQ(storeSelection(*f.store).selectedDate(), dayKey(yesterday));
    }

    StoreFixture demo;
    // A store made with sample content refuses as well, with nothing else in the way. The fixture
    // is declared first, so it outlives the store.
    std::unique_ptr<WorklogStore> store = demo.make(WorklogInitialContent::sample, true);
    EXPECT_FALSE(storeHandOffs(*store).beginQuickCapture(at(today, 10), std::nullopt));
    EXPECT_FALSE(storePendingChanges(*store).pendingChange());
}

TEST(WorklogStoreHandOffs, QuickCaptureAdoptsTheSystemsTimeZoneFirst)
{
    EditingFixture f({block(1, 540, 600)});
    // Only the system's calendar changes here; beginning the capture has to bring the new zone
    // into the store.
    f.systemCalendar = Calendar(newYork);

    ASSERT_TRUE(storeHandOffs(*f.store).beginQuickCapture(at(today, 10), std::nullopt));

    EXPECT_EQ(f.store->calendar(), Calendar(newYork));
    // 10:00 in Berlin is 04:00 in New York, on the same calendar day.
    EXPECT_EQ(storeSelection(*f.store).selectedDate(), dayKey(today, newYork));
    // 4 hours are 240 minutes. Working out the time before the zone is adopted would give 600
    // instead.
    EXPECT_EQ(storePendingChanges(*f.store).pendingChange()->candidate.endMinute, 240);
    // The key of a day depends on the zone, so the block stored earlier must now be found under
    // the New York key.
    EXPECT_EQ(storeDayQueries(*f.store).blocks(dayKey(today, newYork)).size(), 1u);
}

TEST(WorklogStoreHandOffs, AReminderOpensItsSlotOnItsDay)
{
    const TimeBlock copy = calendarCopy(1, 480, 540);
    {
        EditingFixture f({block(2, 540, 600)});
        storeSelection(*f.store).setSelectedDate(dayKey(yesterday));
        const ReminderDecision reminder = missingTime(today, 480, 540);
        storeReminders(*f.store).setReminderNotice(reminder);

        // The reminder's day is not the one shown, so the day has to be switched as well; the slot
        // itself holds only minutes.
        storeHandOffs(*f.store).openReminder(reminder, at(today, 10));

        EXPECT_EQ(storeSelection(*f.store).selectedDate(), dayKey(today));
        EXPECT_FALSE(storeReminders(*f.store).reminderNotice());
        ASSERT_TRUE(storePendingChanges(*f.store).pendingChange());
        EXPECT_EQ(storePendingChanges(*f.store).pendingChange()->candidate.startMinute, 480);
        EXPECT_EQ(storePendingChanges(*f.store).pendingChange()->candidate.endMinute, 540);
    }
    {
        EditingFixture f({copy});
        // A review slot names the copies to look at. Opening it fills the review IDs and starts no
        // new entry.
        const ReminderDecision review{dayKey(today),
                                      OpenSlot{480, 540, u"hint"_s, OpenSlotKind::calendarReview({copy.id})}};
        storeReminders(*f.store).setReminderNotice(review);

        storeHandOffs(*f.store).openReminder(review, at(today, 10));

        EXPECT_EQ(storeEditors(*f.store).reviewIDs(), std::vector<QUuid>{copy.id});
        EXPECT_FALSE(storePendingChanges(*f.store).pendingChange());
        EXPECT_FALSE(storeReminders(*f.store).reminderNotice());
    }
}

TEST(WorklogStoreHandOffs, AReminderThatCannotBeOpenedOpensNothing)
{
    struct Row {
        const char* name;
        std::function<void(WorklogStore&)> arrange;
        ReminderDecision reminder;
        // Whether the notice outlives the failed attempt. It goes away when the store is busy or
        // nothing is left to record, and stays when the switch to its day is refused.
        bool noticeStays;
    };
    const Row rows[] = {
        {"the store is busy", [](WorklogStore& s) { storeSheets(s).setSearchPresented(true); },
         missingTime(today, 480, 540), false},
        {"nothing is left of it", [](WorklogStore&) {}, missingTime(yesterday, 480, 540), false},
        // Its day cannot be shown: the slot's minutes must not land on the day that is.
        {"its day cannot be selected",
         [](WorklogStore& s) { storeAIPrompts(s).setResolveAIChanges([] { return false; }); },
         missingTime(today, 480, 540), true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EditingFixture f({block(2, 540, 600)});
        storeSelection(*f.store).setSelectedDate(dayKey(yesterday));
        row.arrange(*f.store);
        // Every row starts with a notice on show, so one that is gone afterwards was removed by
        // openReminder.
        storeReminders(*f.store).setReminderNotice(row.reminder);

        storeHandOffs(*f.store).openReminder(row.reminder, at(today, 10));

        EXPECT_EQ(storeReminders(*f.store).reminderNotice().has_value(), row.noticeStays);
        EXPECT_FALSE(storePendingChanges(*f.store).pendingChange());
        EXPECT_FALSE(storeEditors(*f.store).reviewIDs());
        EXPECT_EQ(storeSelection(*f.store).selectedDate(), dayKey(yesterday));
    }
}

TEST(WorklogStoreHandOffs, TheAIEntryWindowOpensOnASavedLog)
{
    EditingFixture f({block(1, 540, 600)});
    int commits = 0;
    // Counts how often the store asks the active editor to commit. The check below wants at least
    // one call and leaves the exact number open.
    storeEditors(*f.store).setCommitActiveEditor([&] { ++commits; });
    const std::size_t saves = f.saves();

    storeHandOffs(*f.store).beginAIEntries();

    EXPECT_TRUE(storeSheets(*f.store).aiEntriesPresented());
    // One save, although no block has changed: the window opens only on a log that has just been
    // written.
    EXPECT_EQ(f.saves(), saves + 1);
    EXPECT_GE(commits, 1);

    struct Row {
        const char* name;
        std::function<void(WorklogStore&)> arrange;
    };
    const Row refusals[] = {
        {"busy", [](WorklogStore& s) { storeSheets(s).setReportPresented(true); }},
        {"a kept draft", [](WorklogStore& s) { storeAIPrompts(s).setResolveAIChanges([] { return false; }); }},
    };
    for (const Row& row : refusals) {
        SCOPED_TRACE(row.name);
        EditingFixture g({block(1, 540, 600)});
        row.arrange(*g.store);
        // Counted after arrange, so the comparison covers only what the refused opening itself
        // does.
        const std::size_t before = g.saves();
        storeHandOffs(*g.store).beginAIEntries();
        EXPECT_FALSE(storeSheets(*g.store).aiEntriesPresented());
        EXPECT_EQ(g.saves(), before);
    }
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
