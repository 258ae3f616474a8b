/*
 * Exercises how calendar events are merged into the blocks of one stored day. Each test seeds a
 * store, hands a list of event snapshots to applyCalendarEvents for one calendar, then reads the
 * day back and compares blocks, the returned count and whether a save is pending. The list counts
 * as the full state of that calendar for the day: linked copies whose event is no longer in it
 * vanish, while detached pieces, copies from another calendar, recorded entries and the copy held
 * by a companion session stay. Store, scheduler and calendar settings live in a fixture built anew
 * per test, and saves run only when the test advances the scheduler.
 */
#include "store/WorklogStore.h"
#include "store/WorklogStoreBanners.h"
#include "store/WorklogStoreCalendarIntegration.h"
#include "store/WorklogStoreCompanion.h"
#include "store/WorklogStoreDayQueries.h"
#include "store/WorklogStoreEditors.h"
#include "store/WorklogStoreSaving.h"
#include "store/WorklogStoreSelection.h"
#include "store/WorklogStoreUndo.h"

#include "StoreTestSupport.h"

#include "calendar/model/CalendarEventSnapshot.h"
#include "domain/models/WorklogBounds.h"
#include "foundation/l10n/AppLocalization.h"

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace test;

// Every merge here runs for this calendar, so a block with another source calendar counts as
// foreign to it.
const QString cal = QStringLiteral("cal-1");

// The note is derived from the identifier, so a copy can be traced to its event by its text as
// well. The all-day flag keeps its default; tests that need it set it on the result.
CalendarEventSnapshot event(const QString& id, Date start, Date end, const QString& title = QStringLiteral("Meeting"))
{
    CalendarEventSnapshot e;
    e.identifier = id;
    e.title = title;
    e.note = QStringLiteral("Note of ") + id;
    e.startDate = start;
    e.endDate = end;
    return e;
}

// The event "event-<n>" from hh:mm to hh:mm on `today`.
CalendarEventSnapshot event(int n, int startHour, int startMinute, int endHour, int endMinute)
{
    return event(QStringLiteral("event-%1").arg(n), at(today, startHour, startMinute), at(today, endHour, endMinute));
}

// Compares the event identifier alone, not the calendar, and returns the first match or null. The
// pointer refers into the vector passed in, so it must not outlive that vector.
const TimeBlock* findByEvent(const std::vector<TimeBlock>& blocks, const QString& eventID)
{
    for (const TimeBlock& b : blocks) {
        if (b.sourceEventIdentifier == eventID)
            return &b;
    }
    return nullptr;
}

// Takes the block by value, so the caller's original keeps its link state and can still be used
// for comparison.
TimeBlock detached(TimeBlock b)
{
    b.calendarLinkState = CalendarLinkState::detached;
    return b;
}

// The store is made by the base fixture, which is fully constructed before this member and
// destroyed after it, so whatever the store uses from the base outlives it.
struct MergeFixture : StoreFixture {
    std::unique_ptr<WorklogStore> store = make();

    // Noon stands for the day as a whole, well away from midnight and from the clock change. The
    // result is the store's own count of copies built.
    std::int64_t merge(const std::vector<CalendarEventSnapshot>& events, QDate day = today)
    {
        return storeCalendarIntegration(*store).applyCalendarEvents(events, at(day, 12), cal);
    }
    std::vector<TimeBlock> day(QDate d = today) const { return storeDayQueries(*store).blocks(dayKey(d)); }
    // Runs the debounced save, if one is planned, and tells whether it was.
    bool saveWasPlanned()
    {
        // Must be read before the scheduler advances, since advancing runs the pending save. Tests
        // also call this just to clear a save planned by earlier steps, so that the next check
        // sees only its own merge.
        const bool planned = scheduler.pending() > 0;
        scheduler.advance(WorklogStoreSaving::saveDebounce);
        return planned;
    }
};

TEST(WorklogStoreCalendarMerge, ASecondRunWithTheSameEventsKeepsEveryIdAndSavesNothing)
{
    MergeFixture f;
    const std::vector<CalendarEventSnapshot> events{event(2, 9, 0, 9, 30), event(1, 11, 0, 12, 0)};

    EXPECT_EQ(f.merge(events), 2);
    const std::vector<TimeBlock> first = f.day();
    ASSERT_EQ(first.size(), 2u);
    const TimeBlock& copy = *findByEvent(first, QStringLiteral("event-2"));
    EXPECT_EQ(copy.title, QStringLiteral("Meeting"));
    EXPECT_EQ(copy.note, QStringLiteral("Note of event-2"));
    // Minutes count from midnight: 9:00 is 9 * 60 = 540 and 9:30 is 570.
    EXPECT_EQ(copy.startMinute, 540);
    EXPECT_EQ(copy.endMinute, 570);
    EXPECT_EQ(copy.kind, BlockKind::calendar);
    EXPECT_EQ(copy.sourceCalendarIdentifier, cal);
    EXPECT_EQ(copy.calendarLinkState, CalendarLinkState::linked);
    // Besides checking the first save, this empties the scheduler; otherwise the check after the
    // second merge would find this save still pending.
    EXPECT_TRUE(f.saveWasPlanned());
    EXPECT_TRUE(WorklogStoreProbe::liveCalendarDates(*f.store).contains(dayKey(today)));

    // The count is of copies built, not of changes.
    EXPECT_EQ(f.merge(events), 2);
    EXPECT_EQ(f.day(), first);
    EXPECT_FALSE(f.saveWasPlanned());
    // Nothing of the merge is an action of the user's.
    EXPECT_TRUE(WorklogStoreProbe::undoStack(*f.store).empty());
    EXPECT_FALSE(storeUndo(*f.store).actionFeedback().has_value());
}

TEST(WorklogStoreCalendarMerge, AMergedDayKeepsTheDayOrderSoThatAnUnchangedDayIsNotSavedAgain)
{
    MergeFixture f;
    // A recorded block with the copy's exact times; the copy's id sorts first.
    TimeBlock copy = calendarCopy(1, 600, 630);
    // Title and note are set to what event(1, ...) yields, so the copy rebuilt by the merge equals
    // the seeded one and the day counts as unchanged.
    copy.title = QStringLiteral("Meeting");
    copy.note = QStringLiteral("Note of event-1");
    const TimeBlock recorded = block(9, 600, 630);
    f.store->setDays({{dayKey(today), {copy, recorded}}});

    EXPECT_EQ(f.merge({event(1, 10, 0, 10, 30)}), 1);
    EXPECT_EQ(f.day(), (std::vector<TimeBlock>{copy, recorded}));
    // Also relies on setDays leaving no save pending, because nothing was cleared between seeding
    // and this check.
    EXPECT_FALSE(f.saveWasPlanned());

    // Three events out of time order, two of them with the times of the recorded block. The day
    // read back has to equal its own sorted form, so neither the order of the list nor a tie at
    // 10:00 may show in the result.
    f.merge({event(3, 10, 0, 10, 30), event(1, 10, 0, 10, 30), event(2, 8, 0, 8, 30)});
    std::vector<TimeBlock> sorted = f.day();
    sortInBlockOrder(sorted);
    EXPECT_EQ(f.day(), sorted);
}

TEST(WorklogStoreCalendarMerge, AChangedEventRebuildsItsCopyUnderTheSameId)
{
    MergeFixture f;
    f.merge({event(1, 9, 0, 9, 30), event(2, 10, 0, 11, 0)});
    // The id is copied out within this expression, because the vector returned by day() is gone at
    // its end.
    const QUuid id = findByEvent(f.day(), QStringLiteral("event-1"))->id;
    f.saveWasPlanned();

    // The new time also moves the copy behind event-2: 10:30 is minute 630, after 600. That is why
    // it is looked up at index 1 below, although event-1 came first before.
    CalendarEventSnapshot renamed = event(1, 10, 30, 11, 30);
    renamed.title = QStringLiteral("Renamed");
    f.merge({event(2, 10, 0, 11, 0), renamed});

    const std::vector<TimeBlock> merged = f.day();
    ASSERT_EQ(merged.size(), 2u);
    EXPECT_EQ(merged[1].id, id);
    EXPECT_EQ(merged[1].title, QStringLiteral("Renamed"));
    EXPECT_EQ(merged[1].startMinute, 630);
    EXPECT_TRUE(f.saveWasPlanned());
}

TEST(WorklogStoreCalendarMerge, EventTimesAreClippedToTheDayAndUnusableEventsSkipped)
{
    const QDate yesterday = today.addDays(-1);
    const QDate tomorrow = today.addDays(1);
    // The last Sunday of March 2026: Berlin skips 02:00 to 03:00.
    const QDate shortDay(2026, 3, 29);
    // Empty minutes mean that the event must leave no block on the day at all.
    struct Row {
        const char* name;
        QDate day;
        Date start;
        Date end;
        bool allDay;
        std::optional<std::pair<std::int64_t, std::int64_t>> minutes;
    };
    // Times are clipped to the range 0 to 1440, and an end at the next midnight is 1440, not 0.
    // From 23:30 the evening before to 0:45 leaves 0 to 45. Events that only touch the day at
    // midnight, or have no positive length, give nothing. On the short day the minutes follow the
    // wall clock: 1:30 to 3:30 is 90 to 210, although only one hour passes.
    const Row rows[] = {
        {"from the evening before", today, at(yesterday, 23, 30), at(today, 0, 45), false, {{0, 45}}},
        {"into the next day", today, at(today, 23, 0), at(tomorrow, 1, 0), false, {{1380, 1440}}},
        {"the whole day and more", today, at(yesterday, 12), at(tomorrow, 12), false, {{0, 1440}}},
        {"ending at midnight", today, at(today, 22, 0), at(tomorrow, 0, 0), false, {{1320, 1440}}},
        {"first and last minute", today, at(today, 0, 0), at(today, 0, 1), false, {{0, 1}}},
        {"no length", today, at(today, 10), at(today, 10), false, std::nullopt},
        {"reversed", today, at(today, 11), at(today, 10), false, std::nullopt},
        {"the day before", today, at(yesterday, 9), at(today, 0, 0), false, std::nullopt},
        {"the day after", today, at(tomorrow, 0, 0), at(tomorrow, 1), false, std::nullopt},
        {"all day", today, at(today, 0), at(tomorrow, 0), true, std::nullopt},
        {"a day the clock change shortens", shortDay, at(shortDay, 1, 30), at(shortDay, 3, 30), false, {{90, 210}}},
    };
    // With automatic confirmation a new event becomes a logged block rather than a linked copy;
    // clipping and skipping have to be the same on both ways.
    for (const bool confirm : {false, true}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.name) + (confirm ? " (confirmed)" : ""));
            MergeFixture f;
            f.calendarService->setAutomaticallyConfirmEvents(confirm);
            CalendarEventSnapshot e = event(QStringLiteral("e"), row.start, row.end);
            // The all-day row spans exactly midnight to midnight, which would otherwise be a valid
            // 0 to 1440, so the flag alone is what excludes it.
            e.isAllDay = row.allDay;

            EXPECT_EQ(f.merge({e}, row.day), row.minutes ? 1 : 0);

            const std::vector<TimeBlock> merged = f.day(row.day);
            // An assertion that ends the test, since the lines below index the first block and
            // must not run on an empty day.
            ASSERT_EQ(merged.size(), row.minutes ? 1u : 0u);
            if (row.minutes) {
                EXPECT_EQ(merged[0].startMinute, row.minutes->first);
                EXPECT_EQ(merged[0].endMinute, row.minutes->second);
            }
        }
    }
}

TEST(WorklogStoreCalendarMerge, ABlankTitleBecomesTheCalendarEntryTextAndOtherTitlesStayAsTheyAre)
{
    MergeFixture f;
    // A title of whitespace only and a null one both get the replacement text. Blankness is only a
    // test, though: a title with visible text keeps its surrounding spaces.
    f.merge({event(QStringLiteral("blank"), at(today, 9), at(today, 10), QStringLiteral(" \n\t")),
             event(QStringLiteral("empty"), at(today, 10), at(today, 11), QString()),
             event(QStringLiteral("spaced"), at(today, 11), at(today, 12), QStringLiteral("  Standup "))});

    const std::vector<TimeBlock> merged = f.day();
    EXPECT_EQ(findByEvent(merged, QStringLiteral("blank"))->title, l10n(u"Kalendertermin"));
    EXPECT_EQ(findByEvent(merged, QStringLiteral("empty"))->title, l10n(u"Kalendertermin"));
    EXPECT_EQ(findByEvent(merged, QStringLiteral("spaced"))->title, QStringLiteral("  Standup "));
}

TEST(WorklogStoreCalendarMerge, AnEventWithALongSummaryIsCutOnceAndSaidSo)
{
    MergeFixture f;
    // Three times the title limit of 1000 that the message below names, so the cut is certain to
    // apply.
    const QString summary(3000, u's');
    f.merge({event(QStringLiteral("long"), at(today, 9), at(today, 10), summary)});
    const QString cut = summary.first(WorklogBounds::titleLength);
    EXPECT_EQ(findByEvent(f.day(), QStringLiteral("long"))->title, cut);
    // The placeholders are filled in order, the title limit first and the note limit second.
    EXPECT_EQ(storeBanners(*f.store).statusMessage(),
              l10n(u"Text gekürzt: Ein Titel fasst bis zu %@ Zeichen, eine Notiz bis zu %@.",
                   {QStringLiteral("1000"), QStringLiteral("100000")}));

    // Read again, the copy is built again as it was cut: nothing changes and nothing is said.
    storeBanners(*f.store).setStatusMessage(std::nullopt);
    f.saveWasPlanned();
    // The event still carries all 3000 characters while the stored title has 1000. If the full
    // text were compared with the stored one, the day would look changed on each run and be saved
    // and announced again.
    f.merge({event(QStringLiteral("long"), at(today, 9), at(today, 10), summary)});
    EXPECT_EQ(findByEvent(f.day(), QStringLiteral("long"))->title, cut);
    EXPECT_FALSE(storeBanners(*f.store).statusMessage());
    EXPECT_FALSE(f.saveWasPlanned());
}

TEST(WorklogStoreCalendarMerge, OfSeveralEventsWithOneIdentifierOnlyTheFirstIsCopied)
{
    MergeFixture f;
    CalendarEventSnapshot later = event(1, 14, 0, 15, 0);
    later.title = QStringLiteral("Second");
    // Both snapshots carry event-1. The one listed first wins, and the dropped one does not count,
    // hence 1.
    EXPECT_EQ(f.merge({event(1, 9, 0, 10, 0), later}), 1);
    ASSERT_EQ(f.day().size(), 1u);
    EXPECT_EQ(f.day()[0].startMinute, 540);
    EXPECT_EQ(f.day()[0].title, QStringLiteral("Meeting"));
}

TEST(WorklogStoreCalendarMerge, DetachedSuppressedAndForeignCopiesAreNeverReplaced)
{
    MergeFixture f;
    // The user's piece of event-1 after an entry was laid over the copy.
    TimeBlock piece = detached(calendarCopy(1, 540, 560));
    piece.title = QStringLiteral("My own title");
    // A copy of another calendar.
    TimeBlock foreign = calendarCopy(2, 600, 630);
    foreign.sourceCalendarIdentifier = QStringLiteral("cal-2");
    // A recorded entry.
    const TimeBlock recorded = block(3, 700, 760);
    f.store->setDays({{dayKey(today), {piece, foreign, recorded}}});
    // A suppression is held per day and names both calendar and event, so it applies to event-4 of
    // this calendar on this day.
    storeCalendarIntegration(*f.store).setCalendarSuppressions(
        {{dayKey(today), {CalendarEventReference{cal, QStringLiteral("event-4")}}}});

    // event-2 belongs to cal-1 here: same event identifier, another calendar.
    EXPECT_EQ(f.merge({event(1, 9, 0, 10, 0), event(2, 10, 30, 11, 0), event(4, 12, 0, 13, 0)}), 1);

    const std::vector<TimeBlock> merged = f.day();
    ASSERT_EQ(merged.size(), 4u);
    // The indexes follow the start minutes 540, 600, 630 and 700.
    EXPECT_EQ(merged[0], piece);
    EXPECT_EQ(merged[1], foreign);
    EXPECT_EQ(merged[2].sourceCalendarIdentifier, cal);
    EXPECT_EQ(merged[2].sourceEventIdentifier, QStringLiteral("event-2"));
    EXPECT_EQ(merged[2].startMinute, 630);
    EXPECT_EQ(merged[3], recorded);

    // The suppressed event stays out also when its linked copy had been there.
    MergeFixture g;
    g.store->setDays({{dayKey(today), {calendarCopy(4, 720, 780)}}});
    storeCalendarIntegration(*g.store).setCalendarSuppressions(
        {{dayKey(today), {CalendarEventReference{cal, QStringLiteral("event-4")}}}});
    // The count is 0 and the day ends up empty, so the old linked copy is taken out rather than
    // merely not renewed.
    EXPECT_EQ(g.merge({event(4, 12, 0, 13, 0)}), 0);
    EXPECT_TRUE(g.day().empty());
}

TEST(WorklogStoreCalendarMerge, AutomaticConfirmationBooksNewEventsAndDetachedPiecesOfExistingOnes)
{
    MergeFixture f;
    f.calendarService->setAutomaticallyConfirmEvents(true);
    // Three detached pieces that differ in their event: one in the list with usable times, one
    // missing from the list, one present but all day. Only the first may be booked.
    const TimeBlock piece = detached(calendarCopy(1, 540, 560));
    const TimeBlock pieceOfGoneEvent = detached(calendarCopy(5, 800, 830));
    const TimeBlock pieceOfAllDayEvent = detached(calendarCopy(6, 900, 930));
    f.store->setDays({{dayKey(today), {piece, pieceOfGoneEvent, pieceOfAllDayEvent}}});

    CalendarEventSnapshot allDay = event(6, 0, 0, 0, 0);
    allDay.isAllDay = true;
    // The count covers event-2 alone. Booking the existing piece of event-1 changes the day but
    // builds no copy.
    EXPECT_EQ(f.merge({event(1, 9, 0, 10, 0), event(2, 16, 0, 17, 0), allDay}), 1);

    const std::vector<TimeBlock> merged = f.day();
    ASSERT_EQ(merged.size(), 4u);
    // Only the kind changes. The piece keeps 540 to 560 and is not stretched to the event's end at
    // 600.
    TimeBlock booked = piece;
    booked.kind = BlockKind::logged;
    EXPECT_EQ(merged[0], booked);
    EXPECT_EQ(merged[1], pieceOfGoneEvent);
    EXPECT_EQ(merged[2], pieceOfAllDayEvent);
    EXPECT_EQ(merged[3].sourceEventIdentifier, QStringLiteral("event-2"));
    EXPECT_EQ(merged[3].kind, BlockKind::logged);
    // Being detached is what keeps the booked block out of later merges, as the second run below
    // shows.
    EXPECT_EQ(merged[3].calendarLinkState, CalendarLinkState::detached);

    // A booked event is the user's now: the next run neither copies nor counts it again.
    EXPECT_EQ(f.merge({event(1, 9, 0, 10, 0), event(2, 16, 0, 17, 0)}), 0);
    EXPECT_EQ(f.day(), merged);
}

TEST(WorklogStoreCalendarMerge, TheCompanionsCopyOnItsDayIsLeftAlone)
{
    MergeFixture f;
    const TimeBlock baseline = calendarCopy(1, 540, 600);
    CompanionSession session;
    // Baseline and day together tie the session to one copy, which the merge then leaves as it is.
    session.id = numberedId(50);
    session.calendarBaseline = baseline;
    session.calendarDay = dayKey(today);
    CompanionSession elsewhere;
    elsewhere.id = numberedId(51);
    // This session holds a copy of event-2 too, but for the day before, so it must not protect
    // today's copy.
    elsewhere.calendarBaseline = calendarCopy(2, 600, 660);
    elsewhere.calendarDay = dayKey(today.addDays(-1));
    storeCompanion(*f.store).setCompanionJournal(CompanionJournal{1, {session, elsewhere}});
    f.store->setDays({{dayKey(today), {baseline, calendarCopy(2, 600, 660)}}});

    // Both events have moved. The copy of event-1 stays at 540 for the companion, while event-2 is
    // rebuilt at 11:00, minute 660, under its old id, which gives a count of 1.
    EXPECT_EQ(f.merge({event(1, 9, 30, 10, 30), event(2, 11, 0, 12, 0)}), 1);

    const std::vector<TimeBlock> merged = f.day();
    ASSERT_EQ(merged.size(), 2u);
    EXPECT_EQ(merged[0], baseline);
    EXPECT_EQ(merged[1].id, numberedId(2));
    EXPECT_EQ(merged[1].startMinute, 660);

    // Not even an empty event list removes it.
    f.merge({});
    EXPECT_EQ(f.day(), std::vector<TimeBlock>{baseline});
}

TEST(WorklogStoreCalendarMerge, ASelectionOfACopyThatVanishedIsDropped)
{
    // One row for each place where the store remembers a block id, with a way to set it and to ask
    // whether it is still set.
    struct Row {
        const char* name;
        std::function<void(WorklogStore&, QUuid)> select;
        std::function<bool(const WorklogStore&)> isSet;
    };
    const Row rows[] = {
        {"selected", [](WorklogStore& s, QUuid id) { storeSelection(s).setSelectedBlockID(id); },
         [](const WorklogStore& s) { return storeSelection(s).selectedBlockID().has_value(); }},
        {"inline editor", [](WorklogStore& s, QUuid id) { storeEditors(s).setEditingBlockID(id); },
         [](const WorklogStore& s) { return storeEditors(s).editingBlockID().has_value(); }},
        {"expanded editor", [](WorklogStore& s, QUuid id) { storeEditors(s).setExpandedBlockID(id); },
         [](const WorklogStore& s) { return storeEditors(s).expandedBlockID().has_value(); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        MergeFixture f;
        f.store->setDays({{dayKey(today), {calendarCopy(1, 540, 600), calendarCopy(2, 600, 660)}},
                          {dayKey(today.addDays(1)), {block(3, 540, 600)}}});

        row.select(*f.store, numberedId(2));
        // Both copies are rebuilt under their ids, so the remembered id still names a block and
        // must survive.
        f.merge({event(1, 9, 0, 10, 0), event(2, 10, 0, 11, 0)});
        EXPECT_TRUE(row.isSet(*f.store));

        // Leaving event-2 out of the list removes its copy, and the id that pointed to it has to
        // go as well.
        f.merge({event(1, 9, 0, 10, 0)});
        EXPECT_FALSE(row.isSet(*f.store));

        // A block of another day does not survive a merge of this one either.
        row.select(*f.store, numberedId(3));
        f.merge({event(1, 9, 0, 10, 0)});
        EXPECT_FALSE(row.isSet(*f.store));
    }
}

TEST(WorklogStoreCalendarMerge, TheFirstRealDataReplacesTheSampleDayOnlyOnce)
{
    // The plain fixture is used because MergeFixture makes its store without asking for the sample
    // content.
    StoreFixture f;
    auto store = f.make(WorklogInitialContent::sample);
    ASSERT_EQ(storeDayQueries(*store).blocks(dayKey(today)), WorklogStore::sampleBlocks());
    const TimeBlock ownEntry = block(9, 1100, 1130);
    // allDays() is changed as a copy and set back whole, so the sample blocks stay on the day
    // beside the user's entry until the merge.
    WorklogDays days = store->allDays();
    days[dayKey(today)].push_back(ownEntry);
    store->setDays(days);

    storeCalendarIntegration(*store).applyCalendarEvents({event(1, 9, 0, 10, 0)}, at(today, 12), cal);
    std::vector<TimeBlock> merged = storeDayQueries(*store).blocks(dayKey(today));
    // The samples are gone, and what is left is the new copy at 540 and the own entry at 1100.
    ASSERT_EQ(merged.size(), 2u);
    EXPECT_EQ(merged[0].sourceEventIdentifier, QStringLiteral("event-1"));
    EXPECT_EQ(merged[1], ownEntry);

    // A sample block that turns up again afterwards is the user's business.
    const TimeBlock sample = WorklogStore::sampleBlocks().front();
    days = store->allDays();
    days[dayKey(today)].push_back(sample);
    store->setDays(days);
    // The same merge again: the samples are cleared out just once, so the block put back now
    // stays.
    storeCalendarIntegration(*store).applyCalendarEvents({event(1, 9, 0, 10, 0)}, at(today, 12), cal);
    merged = storeDayQueries(*store).blocks(dayKey(today));
    EXPECT_NE(std::find(merged.begin(), merged.end(), sample), merged.end());
}

} // namespace
} // namespace kavel
