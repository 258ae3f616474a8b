/*
 * Creates entries through storeCreation on a store from EditingFixture and reads the outcome from
 * the store's other parts: the pending change, the status message, the title focus and the
 * calendar review. A template, quick duration or recent activity that can be placed returns the
 * new id and leaves a pending change under it; the day's blocks change when that change is
 * confirmed. Times are minutes since midnight, so 540 is 09:00. Where a table of rows drives a
 * test, every row gets its own fixture, because a change left open by one row would get in the way
 * of the next.
 */
#include "store/WorklogStore.h"
#include "store/WorklogStoreBanners.h"
#include "store/WorklogStoreCreation.h"
#include "store/WorklogStoreDataOperations.h"
#include "store/WorklogStoreEditors.h"
#include "store/WorklogStorePendingChanges.h"
#include "store/WorklogStoreSchedules.h"
#include "store/WorklogStoreSelection.h"
#include "store/WorklogStoreSheets.h"

#include "EditingTestSupport.h"

#include "domain/models/RecentActivity.h"

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace test;
using namespace Qt::StringLiterals;

// 08:00 to 18:00, the range searched for free gaps. A drop onto occupied time is not bound by it:
// the row dropped at 1430 below stays at 1430 although this range ends at 1080.
const MinuteRange workingHours{480, 1080};

// Every call makes a new random id, so the tests compare the candidate with the id that
// createFromTemplate returns and not with the template's own.
QuickTemplate templateOf(std::int64_t minutes, const QString& title = u"Review"_s)
{
    return QuickTemplate{QUuid::createUuid(), title, minutes};
}

QString noGapMessage()
{
    // Looked up at the time of the call, so the expected text follows the language in force, as
    // long as the store wrote its message under the same one.
    return l10n(u"Keine passende freie Lücke. Per Doppelklick kannst du einen parallelen Eintrag anlegen.");
}

// An anchored drop onto occupied time keeps its start, snapped to the five-minute grid (602
// becomes 600), and overlaps what is there. The host is marked for splitting when a single block
// surrounds the entry with enough time left on both sides.
TEST(WorklogStoreCreation, ATemplateDroppedOntoOccupiedTimeStaysWhereItWasDropped)
{
    const TimeBlock host = block(1, 540, 720); // 09:00-12:00
    struct Row {
        const char* name;
        std::vector<TimeBlock> blocks;
        std::int64_t dropped;
        std::int64_t start;
        std::int64_t end;
        // Whether the change should carry the whole host as splitOriginal, which confirming later
        // uses to cut it.
        bool splitsHost;
    };
    // With the host at 540-720, a 30-minute entry at 680 ends at 710 and leaves 10 minutes, which
    // is enough for a split. At 685 it ends at 715 and leaves 5, which is not, and at 545 the 5
    // minutes are missing in front. A second block under the entry also rules the split out,
    // whether it contains the entry or lies within it. The last row ends at 1440 instead of 1460,
    // because an entry cannot run past midnight.
    const Row rows[] = {
        {"inside one block, snapped", {host}, 602, 600, 630, true},
        {"ten minutes left after it", {host}, 680, 680, 710, true},
        {"five minutes left after it", {host}, 685, 685, 715, false},
        {"five minutes left before it", {host}, 545, 545, 575, false},
        {"inside two nested blocks", {host, block(2, 570, 690)}, 600, 600, 630, false},
        {"another block inside the host overlaps", {host, block(2, 610, 620)}, 600, 600, 630, false},
        {"at a block's start", {host}, 540, 540, 570, false},
        {"reaching into a block", {host}, 530, 530, 560, false},
        {"cut at the end of the day", {block(1, 1380, 1440)}, 1430, 1430, 1440, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EditingFixture f(row.blocks);

        // The fourth argument is the anchored flag that makes the drop position binding on
        // occupied time.
        const std::optional<QUuid> id =
            storeCreation(*f.store).createFromTemplate(templateOf(30), row.dropped, workingHours, true, false);

        // ASSERT and not EXPECT, because the optionals are dereferenced below. A failure here ends
        // the whole test, the remaining rows included.
        ASSERT_TRUE(id);
        ASSERT_TRUE(storePendingChanges(*f.store).pendingChange());
        const PendingChange& change = *storePendingChanges(*f.store).pendingChange();
        EXPECT_TRUE(change.isNew());
        EXPECT_EQ(change.candidate.id, *id);
        EXPECT_EQ(change.candidate.title, u"Review"_s);
        EXPECT_EQ(change.candidate.startMinute, row.start);
        EXPECT_EQ(change.candidate.endMinute, row.end);
        EXPECT_EQ(change.splitOriginal, row.splitsHost ? std::optional<TimeBlock>(host) : std::nullopt);
        // The entry sits where it was dropped, so there is no deviation to explain.
        EXPECT_FALSE(change.placementHint);
        // The day comes back in block order, so the row's blocks are sorted the same way before
        // the comparison.
        std::vector<TimeBlock> unchanged = row.blocks;
        sortInBlockOrder(unchanged);
        EXPECT_EQ(f.day(), unchanged) << "nothing is written before the confirmation";
        EXPECT_EQ(f.undoSteps(), 0u);
    }
}

// Confirming turns the host 540-720 and the entry 600-630 into three blocks in a row: 540-600,
// 600-630 and 630-720.
TEST(WorklogStoreCreation, ASplitDropConfirmedCutsTheHostAroundTheEntry)
{
    const TimeBlock host = block(1, 540, 720);
    EditingFixture f({host});
    ASSERT_TRUE(storeCreation(*f.store).createFromTemplate(templateOf(30), 602, workingHours, true, false));

    storePendingChanges(*f.store).confirmPendingChange(false, false);

    const auto day = f.day();
    // Must hold before the three elements are indexed.
    ASSERT_EQ(day.size(), 3u);
    EXPECT_EQ(day[0].id, host.id);
    EXPECT_EQ((std::pair{day[0].startMinute, day[0].endMinute}), (std::pair<std::int64_t, std::int64_t>{540, 600}));
    EXPECT_EQ((std::pair{day[1].startMinute, day[1].endMinute}), (std::pair<std::int64_t, std::int64_t>{600, 630}));
    EXPECT_EQ((std::pair{day[2].startMinute, day[2].endMinute}), (std::pair<std::int64_t, std::int64_t>{630, 720}));
    // The host's id stays with the piece before the entry. The piece after it is a new block and
    // needs an id of its own, or two blocks of the day would share one.
    EXPECT_NE(day[2].id, host.id);
}

// On free time the entry goes into the nearest gap and may be shortened or moved to fit. The
// change then carries a hint with the suggested times and the duration asked for.
TEST(WorklogStoreCreation, TimeThatIsFreeIsFoundInTheNearestGap)
{
    // The expected hints are German literals, so the language has to be fixed before a store words
    // them.
    ScopedLanguage german(AppLanguage::de);
    struct Request {
        std::vector<TimeBlock> blocks;
        std::int64_t duration;
        std::int64_t start;
        bool anchored;
    };
    struct Placed {
        std::int64_t start;
        std::int64_t end;
        // Empty when the entry lands as asked. Snapping 602 to 600 does not count as a deviation,
        // so the first row expects no hint.
        std::optional<QString> hint;
    };
    struct Row {
        const char* name;
        Request request;
        Placed placed;
    };
    // A gap of 600-630 cuts 45 minutes down to 30. A wish at 645 would end at 675, inside the
    // block that starts at 660, so the entry moves back to 630-660 and keeps its 30 minutes. In
    // the last row the anchored flag does not hold the position: the drop at 660 hits free time
    // that begins at 600, and the entry starts there.
    const Row rows[] = {
        {"fits as asked", {{}, 30, 602, false}, {600, 630, std::nullopt}},
        {"shortened to the gap",
         {{block(1, 540, 600), block(2, 630, 720)}, 45, 600, false},
         {600, 630, u"Vorgeschlagen: 10:00–10:30 · 30 Min. (gewünscht: 45 Min.)"_s}},
        {"an hour into forty minutes",
         {{block(1, 540, 600), block(2, 640, 720)}, 60, 600, false},
         {600, 640, u"Vorgeschlagen: 10:00–10:40 · 40 Min. (gewünscht: 1 h)"_s}},
        {"shifted to fit before the next block",
         {{block(1, 660, 720)}, 30, 645, false},
         {630, 660, u"Vorgeschlagen: 10:30–11:00 · 30 Min. (gewünscht: 30 Min.)"_s}},
        {"dropped into free time goes to the gap's start",
         {{block(1, 540, 600)}, 30, 660, true},
         {600, 630, u"Vorgeschlagen: 10:00–10:30 · 30 Min. (gewünscht: 30 Min.)"_s}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EditingFixture f(row.request.blocks);

        const std::optional<QUuid> id = storeCreation(*f.store).createFromTemplate(
            templateOf(row.request.duration), row.request.start, workingHours, row.request.anchored, false);

        ASSERT_TRUE(id);
        ASSERT_TRUE(storePendingChanges(*f.store).pendingChange());
        const PendingChange& change = *storePendingChanges(*f.store).pendingChange();
        EXPECT_EQ(change.candidate.id, *id);
        EXPECT_EQ(change.candidate.startMinute, row.placed.start);
        EXPECT_EQ(change.candidate.endMinute, row.placed.end);
        EXPECT_EQ(change.placementHint, row.placed.hint);
        EXPECT_FALSE(change.splitOriginal);
        // The hint travels on the change itself; the status message is kept for the case where
        // nothing could be placed.
        EXPECT_FALSE(storeBanners(*f.store).statusMessage());
    }
}

// Ten minutes is the least an entry may open with, measured on the template as well as on the gap.
// A refusal returns no id, opens no change and says why in the status message.
TEST(WorklogStoreCreation, NoEntryOpensWithoutTenFreeMinutesNearTheWish)
{
    struct Row {
        const char* name;
        std::vector<TimeBlock> blocks;
        std::int64_t duration;
        std::int64_t requested;
    };
    // The five-minute template fails on an empty day. In the second row the gap 600-605 is the
    // nearest to the wish and holds 5 minutes, so the 180 free minutes from 900 to 1080 are not
    // tried. In the third, the block 400-1100 covers the whole range 480-1080.
    const Row rows[] = {
        {"a five-minute template", {}, 5, 600},
        // The nearest gap wins even when a longer one lies further away.
        {"the nearest gap is too short", {block(1, 480, 600), block(2, 605, 900)}, 30, 600},
        {"the visible range is full", {block(1, 400, 1100)}, 30, 600},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EditingFixture f(row.blocks);

        EXPECT_FALSE(storeCreation(*f.store).createFromTemplate(templateOf(row.duration), row.requested, workingHours,
                                                                false, false));

        EXPECT_FALSE(storePendingChanges(*f.store).pendingChange());
        EXPECT_EQ(storeBanners(*f.store).statusMessage(), noGapMessage());
    }
}

// With an edited change open, the store asks before it replaces it. An answer of keepEditing must
// leave that change exactly as it was, whichever way the new entry was requested.
TEST(WorklogStoreCreation, AnEntryTheUserDidNotLetGoIsLeftAsItWas)
{
    const TimeBlock host = block(1, 540, 720);
    const TimeBlock editing = block(2, 800, 860);
    EditingFixture f({host, editing});
    // The candidate ends at 870 and the original at 860, so there is an unsaved edit to ask about.
    storePendingChanges(*f.store).setPendingChange(
        PendingChange{dayKey(today), editing, withTimes(editing, 800, 870), std::nullopt, std::nullopt});
    // A copy, so the later comparison is with the state before the attempts.
    const PendingChange open = *storePendingChanges(*f.store).pendingChange();
    // One answer for each of the three attempts; the message count below confirms that each of
    // them asked.
    f.asked.answers = {KeepChangesAnswer::keepEditing, KeepChangesAnswer::keepEditing, KeepChangesAnswer::keepEditing};

    // Neither the split host nor a placement hint may land on the change the user is editing.
    EXPECT_FALSE(storeCreation(*f.store).createFromTemplate(templateOf(30), 602, workingHours, true, false));
    // Free time runs from 860 to the range's end at 1040, and 1000 plus 45 is 1045. The entry
    // could not be placed as asked and would need a hint.
    EXPECT_FALSE(
        storeCreation(*f.store).createFromTemplate(templateOf(45), 1000, MinuteRange{480, 1040}, false, false));
    EXPECT_FALSE(storeCreation(*f.store).createQuickDuration(30, 600, workingHours));

    EXPECT_EQ(storePendingChanges(*f.store).pendingChange(), open);
    EXPECT_EQ(f.asked.messages.size(), 3u);
    // Keeping the open change is the user's choice, not a lack of free time, so no message
    // appears.
    EXPECT_FALSE(storeBanners(*f.store).statusMessage());

    // Once the user lets it go, the new entry opens in its place.
    f.asked.answers = {KeepChangesAnswer::discard};
    const std::optional<QUuid> id =
        storeCreation(*f.store).createFromTemplate(templateOf(30), 602, workingHours, true, false);
    ASSERT_TRUE(id);
    EXPECT_EQ(storePendingChanges(*f.store).pendingChange()->candidate.id, *id);
    EXPECT_EQ(storePendingChanges(*f.store).pendingChange()->splitOriginal, host);
}

// A quick duration snaps like a template (15 minutes at 602 become 600-615). With no title to take
// over, it asks the editor to focus the title field of the new entry.
TEST(WorklogStoreCreation, AQuickDurationIsAnUntitledEntryWithTheTitleFocused)
{
    EditingFixture f;

    const std::optional<QUuid> id = storeCreation(*f.store).createQuickDuration(15, 602, workingHours);

    ASSERT_TRUE(id);
    const TimeBlock& candidate = storePendingChanges(*f.store).pendingChange()->candidate;
    EXPECT_EQ(candidate.title, QString());
    EXPECT_EQ(candidate.kind, BlockKind::logged);
    EXPECT_EQ((std::pair{candidate.startMinute, candidate.endMinute}),
              (std::pair<std::int64_t, std::int64_t>{600, 615}));
    EXPECT_EQ(storeEditors(*f.store).titleFocusRequestID(), id);
}

// A missing slot opens an untitled entry over the slot itself, while a slot of calendar copies
// opens the review and creates nothing.
TEST(WorklogStoreCreation, AnOpenSlotOpensAnEntryOrTheCalendarReview)
{
    struct Row {
        const char* name;
        std::int64_t start;
        std::int64_t end;
        std::int64_t openedEnd;
    };
    // The slot 1015-1020 is stretched to the ten-minute minimum and ends at 1025. At 1435 the
    // minimum would reach 1445, so the end of the day wins and the entry keeps 5 minutes.
    const Row rows[] = {
        {"a slot of forty minutes", 840, 880, 880},
        {"a five-minute slot gets ten minutes", 1015, 1020, 1025},
        {"but never past midnight", 1435, 1440, 1440},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EditingFixture f;
        storeCreation(*f.store).createFromSlot(OpenSlot{row.start, row.end, QString(), OpenSlotKind::missing()});
        ASSERT_TRUE(storePendingChanges(*f.store).pendingChange());
        const TimeBlock& candidate = storePendingChanges(*f.store).pendingChange()->candidate;
        EXPECT_TRUE(storePendingChanges(*f.store).pendingChange()->isNew());
        EXPECT_EQ(candidate.title, QString());
        EXPECT_EQ(candidate.startMinute, row.start);
        EXPECT_EQ(candidate.endMinute, row.openedEnd);
        EXPECT_FALSE(storeEditors(*f.store).reviewIDs());
    }

    // Calendar copies to review open the review beside whatever change is open.
    EditingFixture f({calendarCopy(1, 540, 600), calendarCopy(2, 570, 630)});
    // Opened first, so the comparison at the end can show that the review did not replace or alter
    // it.
    ASSERT_TRUE(storePendingChanges(*f.store).beginEntry(u"Open"_s, 700, 730));
    const PendingChange open = *storePendingChanges(*f.store).pendingChange();
    const std::vector<QUuid> ids{numberedId(1), numberedId(2)};
    storeCreation(*f.store).createFromSlot(OpenSlot{540, 630, QString(), OpenSlotKind::calendarReview(ids)});
    EXPECT_EQ(storeEditors(*f.store).reviewIDs(), ids);
    EXPECT_EQ(storePendingChanges(*f.store).pendingChange(), open);
}

// Placing a recent activity makes a new entry with the title and note of the old block. The wish
// is the current minute, 10:00 or 600, and the old 5 minutes are raised to 10, which gives
// 600-610.
TEST(WorklogStoreCreation, ARecentActivityIsPlacedAgainWithItsNote)
{
    const QDate yesterday = today.addDays(-1);
    TimeBlock shortCall = block(1, 540, 545); // five minutes yesterday
    shortCall.title = u"Call with support"_s;
    shortCall.note = u"ticket 42"_s;
    EditingFixture f;
    f.store->setDays({{dayKey(yesterday), {shortCall}}});
    const Date now = at(today, 10);
    const std::vector<RecentActivity> suggested =
        RecentActivity::suggestions(f.store->allDays(), now, Calendar(berlin), 5);
    ASSERT_EQ(suggested.size(), 1u);

    const std::optional<QUuid> id = storeCreation(*f.store).createFromRecentActivity(suggested.front(), now);

    ASSERT_TRUE(id);
    const TimeBlock& candidate = storePendingChanges(*f.store).pendingChange()->candidate;
    EXPECT_EQ(candidate.id, *id);
    // The new entry is a copy with its own id; yesterday's block is not moved.
    EXPECT_NE(candidate.id, shortCall.id);
    EXPECT_EQ(candidate.title, u"Call with support"_s);
    EXPECT_EQ(candidate.note, u"ticket 42"_s);
    // Today it is wished at the current minute and lasts at least 10 minutes.
    EXPECT_EQ((std::pair{candidate.startMinute, candidate.endMinute}),
              (std::pair<std::int64_t, std::int64_t>{600, 610}));
}

// The request is refused in silence, with no id, no change and no message, while the store is busy
// or once the activity can no longer be derived from the log.
TEST(WorklogStoreCreation, ARecentActivityWaitsUntilTheStoreIsFreeAndMustStillBeSuggested)
{
    const QDate yesterday = today.addDays(-1);
    const TimeBlock done = block(1, 540, 600);
    const Date now = at(today, 10);
    struct Row {
        const char* name;
        std::function<void(WorklogStore&)> arrange;
    };
    const Row rows[] = {
        {"the search is open", [](WorklogStore& s) { storeSheets(s).setSearchPresented(true); }},
        {"a data operation runs", [](WorklogStore& s) { storeDataOperations(s).setDataOperationActive(true); }},
        {"its block was removed since", [](WorklogStore& s) { s.setDays({}); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EditingFixture f;
        f.store->setDays({{dayKey(yesterday), {done}}});
        // Taken before the row's arrangement runs, because the last row removes the very block the
        // activity comes from.
        const RecentActivity activity = RecentActivity::suggestions(f.store->allDays(), now, Calendar(berlin), 5).at(0);
        row.arrange(*f.store);

        EXPECT_FALSE(storeCreation(*f.store).createFromRecentActivity(activity, now));
        EXPECT_FALSE(storePendingChanges(*f.store).pendingChange());
        EXPECT_FALSE(storeBanners(*f.store).statusMessage());
    }
}

// The default start is the current minute on today, unrounded (10:17 is 617), and the start of the
// work window on another day. An override of that day goes before the regular window, hence 570
// instead of 480.
TEST(WorklogStoreCreation, NewEntriesAreWishedNowTodayAndAtTheWindowStartOnOtherDays)
{
    EditingFixture f;
    const Date now = at(today, 10, 17);
    EXPECT_EQ(storeCreation(*f.store).defaultRequestedStart(now), 617);

    storeSelection(*f.store).setSelectedDate(dayKey(today.addDays(-1)));
    EXPECT_EQ(storeCreation(*f.store).defaultRequestedStart(now), 480);

    storeSchedules(*f.store).setDayWorkOverrides({{dayKey(today.addDays(-1)), DayWorkOverride{WorkWindow{570, 900}}}});
    EXPECT_EQ(storeCreation(*f.store).defaultRequestedStart(now), 570);

    // A free day has no window: the core hours' start.
    storeSchedules(*f.store).setCoreStartMinute(450);
    // 1 March 2026 is a Sunday, so the day has no work window and the core start of 450 set above
    // is what remains.
    storeSelection(*f.store).setSelectedDate(dayKey(QDate(2026, 3, 1)));
    EXPECT_EQ(storeCreation(*f.store).defaultRequestedStart(now), 450);
}

// The range starts no later than 08:00 and widens to take in the window, the day's blocks and, on
// today, the current time.
TEST(WorklogStoreCreation, TheVisibleRangeCoversTheWindowTheBlocksAndNow)
{
    const QDate pastDay = today.addDays(-1);
    const QDate springForward(2026, 3, 29); // Berlin skips 02:00-03:00
    struct Row {
        const char* name;
        QDate day;
        std::vector<TimeBlock> blocks;
        Date now;
        std::int64_t coreStart;
        MinuteRange range;
    };
    // Blocks and the current time widen the range to full hours: an end at 1150 gives 1200, a
    // start at 340 gives 300, and 06:20 today gives 360. The window start is taken as it is, so
    // 450 stays 450. In the last row 03:30 counts as minute 210 and rounds down to 180, although
    // 150 minutes have really passed since midnight.
    const Row rows[] = {
        {"a past day without blocks", pastDay, {}, at(today, 10), 480, {480, 1080}},
        {"a block ending 19:10", pastDay, {block(1, 600, 1150)}, at(today, 10), 480, {480, 1200}},
        {"a block starting 05:40", pastDay, {block(1, 340, 400)}, at(today, 10), 480, {300, 1080}},
        {"a block to midnight", pastDay, {block(1, 1380, 1440)}, at(today, 10), 480, {480, 1440}},
        {"the window start is not rounded", pastDay, {}, at(today, 10), 450, {450, 1080}},
        {"a late window start still shows 08:00", pastDay, {}, at(today, 10), 600, {480, 1080}},
        {"today early", today, {}, at(today, 6, 20), 480, {360, 1080}},
        {"today just after midnight", today, {}, at(today, 0, 10), 480, {0, 1080}},
        {"today late", today, {}, at(today, 23, 30), 480, {480, 1440}},
        {"the wall clock of a shortened day", springForward, {}, at(springForward, 3, 30), 480, {180, 1080}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EditingFixture f;
        storeSchedules(*f.store).setCoreStartMinute(row.coreStart);
        if (!row.blocks.empty())
            f.store->setDays({{dayKey(row.day), row.blocks}});
        // The range is that of the selected day, so the day must be selected before asking.
        storeSelection(*f.store).setSelectedDate(dayKey(row.day));

        EXPECT_EQ(storeCreation(*f.store).visibleRange(row.now), row.range);
    }
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
