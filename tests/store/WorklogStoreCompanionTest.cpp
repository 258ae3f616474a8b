/*
 * Exercises booking a companion session from the journal into the log, and the link between the
 * store and the running companion. Tests put review sessions into the journal, commit one by its
 * id, then check the blocks of the day, the journal, the undo stack and what was saved. A commit
 * works as a whole: either log and journal change together and are saved at once, or it throws and
 * both stay as they were. An id the journal does not hold gives false instead of an exception.
 */
#include "store/WorklogStore.h"
#include "store/WorklogStoreBanners.h"
#include "store/WorklogStoreCompanion.h"
#include "store/WorklogStoreDayQueries.h"
#include "store/WorklogStoreEditors.h"
#include "store/WorklogStoreSaving.h"
#include "store/WorklogStoreUndo.h"

#include "store/StoreTestSupport.h"

#include "companion/model/CompanionError.h"
#include "companion/model/CompanionTestSupport.h"
#include "store/CompanionLink.h"

#include <QSignalSpy>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace test;

// Berlin wall-clock time on `day`.
Date clock(QDate day, int hour, int minute = 0)
{
    return at(day, hour, minute);
}

struct CompanionFixture : ::testing::Test {
    // Declared before the store, which is made from it, so it is destroyed after the store.
    StoreFixture f;
    std::unique_ptr<WorklogStore> store = f.make();
    const QDate tomorrow = today.addDays(1);

    // Replaces the whole journal and writes it out at once, so a later save or failure in the test
    // belongs to the commit and not to this preparation.
    void journal(std::vector<CompanionSession> sessions)
    {
        storeCompanion(*store).setCompanionJournal(CompanionJournal{1, std::move(sessions)});
        storeSaving(*store).flushPersistence();
    }
    // Returns the reason for a refusal. An empty result means only that no CompanionError was
    // thrown: a commit that returned false looks the same as one that succeeded, and other
    // exceptions pass through to the test.
    std::optional<CompanionError::Case> failure(const QUuid& id)
    {
        try {
            storeCompanion(*store).commitCompanion(id);
        } catch (const CompanionError& error) {
            return error.kase();
        }
        return std::nullopt;
    }
    std::vector<std::pair<std::int64_t, std::int64_t>> times(QDate day) const
    {
        std::vector<std::pair<std::int64_t, std::int64_t>> out;
        for (const TimeBlock& b : storeDayQueries(*store).blocks(dayKey(day)))
            out.emplace_back(b.startMinute, b.endMinute);
        return out;
    }
};

TEST_F(CompanionFixture, ASessionOverMidnightBooksBothDaysAsOneUndoStep)
{
    const CompanionSession session = reviewSession({interval(1, clock(today, 23, 30), clock(tomorrow, 0, 45))});
    journal({session});
    // Taken as a starting value, so the check below counts only the step the commit adds.
    const std::size_t steps = WorklogStoreProbe::undoStack(*store).size();

    ASSERT_TRUE(storeCompanion(*store).commitCompanion(session.id));

    using Times = std::vector<std::pair<std::int64_t, std::int64_t>>;
    // The interval is split at midnight: 23:30 to 24:00 is 1410 to 1440 today, and the rest is 0
    // to 45 tomorrow.
    EXPECT_EQ(times(today), (Times{{1410, 1440}}));
    EXPECT_EQ(times(tomorrow), (Times{{0, 45}}));
    EXPECT_EQ(storeDayQueries(*store).blocks(dayKey(today)).front().title, session.title);
    EXPECT_TRUE(storeCompanion(*store).companionJournal().sessions.empty());
    // The scheduler was not advanced, so this snapshot can only have been written by the commit
    // itself.
    EXPECT_TRUE(f.persistence->saved.back() == storeSaving(*store).snapshot());
    // An emptied journal is left out of the snapshot rather than saved as an empty list.
    EXPECT_FALSE(f.persistence->saved.back().companionJournal.has_value());
    ASSERT_EQ(WorklogStoreProbe::undoStack(*store).size(), steps + 1);
    // The undo step covers two days, one of them held as an additional day. This lets a single
    // undo below clear both.
    EXPECT_EQ(WorklogStoreProbe::undoStack(*store).back().additionalBefore.size(), 1u);

    storeUndo(*store).undoLastTimeChange();
    EXPECT_TRUE(storeDayQueries(*store).blocks(dayKey(today)).empty());
    EXPECT_TRUE(storeDayQueries(*store).blocks(dayKey(tomorrow)).empty());
    // Undo takes back the blocks but does not return the session to the journal, so a second
    // commit finds nothing and gives false.
    EXPECT_TRUE(storeCompanion(*store).companionJournal().sessions.empty());
    EXPECT_FALSE(storeCompanion(*store).commitCompanion(session.id));
}

TEST_F(CompanionFixture, APauseAlreadyOnTheDayIsNotBookedTwice)
{
    // Minutes 720 to 750 are 12:00 to 12:30, exactly the session's second interval, which is
    // marked as a pause.
    TimeBlock pause = block(1, 720, 750, BlockKind::pause);
    store->setDays({{dayKey(today), {pause}}});
    const CompanionSession session = reviewSession({interval(1, clock(today, 11), clock(today, 12)),
                                                    interval(2, clock(today, 12), clock(today, 12, 30), true),
                                                    interval(3, clock(today, 12, 30), clock(today, 13))});
    journal({session});

    ASSERT_TRUE(storeCompanion(*store).commitCompanion(session.id));
    const std::vector<TimeBlock> day = storeDayQueries(*store).blocks(dayKey(today));
    ASSERT_EQ(day.size(), 3u);
    // The block between the two work intervals has to be the one seeded before, unchanged, and not
    // a new pause in its place.
    EXPECT_EQ(day[1], pause);
    EXPECT_EQ(std::count_if(day.begin(), day.end(), [](const TimeBlock& b) { return b.kind == BlockKind::pause; }), 1);
}

TEST_F(CompanionFixture, RefusalsLeaveTheLogAndTheJournalAsTheyWere)
{
    store->setDays({{dayKey(today), {block(1, 600, 660)}}});
    // 10:30 to 11:30 is 630 to 690 and runs into the seeded block from 600 to 660.
    const CompanionSession overlapping = reviewSession({interval(1, clock(today, 10, 30), clock(today, 11, 30))}, 1);
    const CompanionSession later = reviewSession({interval(2, clock(today, 15), clock(today, 16))}, 2);
    journal({overlapping, later});
    const WorklogSnapshot before = storeSaving(*store).snapshot();

    EXPECT_EQ(failure(overlapping.id), CompanionError::Case::conflict);
    EXPECT_TRUE(storeSaving(*store).snapshot() == before);

    // An open expanded editor blocks the commit even though the session from 15:00 to 16:00
    // collides with nothing. It must be closed again below, or the next commit would be refused as
    // busy before it reached the failing save.
    storeEditors(*store).setExpandedBlockID(numberedId(1));
    EXPECT_EQ(failure(later.id), CompanionError::Case::busy);
    storeEditors(*store).setExpandedBlockID(std::nullopt);

    f.persistence->saveFailure = QStringLiteral("Datenträger voll");
    // The write fails after the commit has begun, so log and journal must be put back. The caller
    // learns of it through the exception, and no error banner is set.
    EXPECT_THROW(storeCompanion(*store).commitCompanion(later.id), PersistenceFailure);
    EXPECT_TRUE(storeSaving(*store).snapshot() == before);
    EXPECT_EQ(storeCompanion(*store).companionJournal().sessions.size(), 2u);
    EXPECT_EQ(storeBanners(*store).persistenceErrorMessage(), std::nullopt);

    EXPECT_FALSE(storeCompanion(*store).commitCompanion(numberedId(99)));
}

TEST_F(CompanionFixture, ASessionFromACalendarCopyReplacesItUnlessTheCopyChanged)
{
    TimeBlock copy = calendarCopy(7, 540, 600);
    copy.title = QStringLiteral("Workshop");
    store->setDays({{dayKey(today), {copy}}});
    CompanionSession session = reviewSession({interval(1, clock(today, 9), clock(today, 10, 15))});
    session.calendarBaseline = copy;
    session.calendarDay = dayKey(today);
    // Copied only after the baseline is set, since the title is changed through that optional two
    // lines below.
    CompanionSession stale = session;
    stale.id = numberedId(2);
    stale.calendarBaseline->title = QStringLiteral("Workshop (alt)");
    // Both sessions refer to the same copy, but the first remembers another title. Its refusal
    // must leave the copy in place for the second.
    journal({stale, session});

    EXPECT_EQ(failure(stale.id), CompanionError::Case::changedCalendar);
    ASSERT_TRUE(storeCompanion(*store).commitCompanion(session.id));
    const std::vector<TimeBlock> day = storeDayQueries(*store).blocks(dayKey(today));
    ASSERT_EQ(day.size(), 1u);
    // The logged block takes over the id of the copy and runs to the session's end at 10:15,
    // minute 615, instead of the event's 600.
    EXPECT_EQ(day[0].id, copy.id);
    EXPECT_EQ(std::pair(day[0].startMinute, day[0].endMinute), std::pair(std::int64_t(540), std::int64_t(615)));
    EXPECT_EQ(day[0].kind, BlockKind::logged);

    storeUndo(*store).undoLastTimeChange();
    EXPECT_EQ(storeDayQueries(*store).blocks(dayKey(today)), std::vector<TimeBlock>{copy});
}

TEST_F(CompanionFixture, ASessionFromAnotherZoneLandsOnItsCalendarDateAndIsNeverBookedTwice)
{
    // 09:00 to 10:00 in New York is 15:00 to 16:00 in Berlin, on the same calendar date.
    const QTimeZone newYorkZone = newYork;
    CompanionSession session = reviewSession({interval(1, at(today, 9, 0, 0, newYorkZone), at(today, 10, 0, 0, newYorkZone))});
    session.timeZoneIdentifier = QStringLiteral("America/New_York");
    journal({session});

    ASSERT_TRUE(storeCompanion(*store).commitCompanion(session.id));
    ASSERT_EQ(store->allDays().size(), 1u);
    EXPECT_EQ(store->allDays().begin()->first, dayKey(today));
    using Times = std::vector<std::pair<std::int64_t, std::int64_t>>;
    // The minutes are those of the session's own zone: 9:00 to 10:00 in New York gives 540 to 600,
    // not the Berlin 900 to 960.
    EXPECT_EQ(times(today), (Times{{540, 600}}));

    // The booked block was moved since; the session turns up in the journal again.
    WorklogDays days = store->allDays();
    // At 1000 to 1060 the block no longer overlaps the session's 540 to 600, so the conflict below
    // cannot come from the times.
    days[dayKey(today)][0].startMinute = 1000;
    days[dayKey(today)][0].endMinute = 1060;
    store->setDays(days);
    journal({session});
    const WorklogSnapshot before = storeSaving(*store).snapshot();
    EXPECT_EQ(failure(session.id), CompanionError::Case::conflict);
    EXPECT_TRUE(storeSaving(*store).snapshot() == before);
}

// A companion that never unhooks itself from the store.
struct IdleCompanion final : CompanionLink {
    const CompanionSession* active() const override { return nullptr; }
    Date now() const override { return Date(); }
    void show() override {}
    void stopActive() override {}
    void suspend() override {}
};

TEST_F(CompanionFixture, TheCompanionLinkIsWeakAndAnnouncesItsComingAndGoing)
{
    const std::size_t saves = f.persistence->saved.size();
    QSignalSpy spy(store.get(), &WorklogStore::changed);
    auto first = std::make_unique<IdleCompanion>();
    IdleCompanion second;
    storeCompanion(*store).setCompanionController(first.get());
    // Setting the same companion again is no change, hence a single announcement for both calls.
    storeCompanion(*store).setCompanionController(first.get());
    EXPECT_EQ(storeCompanion(*store).companionController(), first.get());
    EXPECT_EQ(count(spy, WorklogStoreProperty::companionController), 1);

    // A companion replaced by another no longer speaks for the store when it goes.
    storeCompanion(*store).setCompanionController(&second);
    // Destroying the replaced companion must neither empty the link nor announce anything, so the
    // count stays at 2.
    first.reset();
    EXPECT_EQ(storeCompanion(*store).companionController(), &second);
    EXPECT_EQ(count(spy, WorklogStoreProperty::companionController), 2);

    // One destroyed while linked empties the link and says so.
    {
        IdleCompanion third;
        storeCompanion(*store).setCompanionController(&third);
    }
    EXPECT_EQ(storeCompanion(*store).companionController(), nullptr);
    // Linking the third makes 3, and its destruction at the end of the block makes 4.
    EXPECT_EQ(count(spy, WorklogStoreProperty::companionController), 4);
    // The link is no part of the log: nothing is saved for it.
    f.scheduler.advance(std::chrono::seconds(1));
    EXPECT_EQ(f.persistence->saved.size(), saves);
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
