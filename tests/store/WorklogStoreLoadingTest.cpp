/*
 * Checks what a worklog store holds right after it is made, depending on what its persistence
 * hands back: nothing, a usable log, a log keyed in another time zone, or one it cannot accept. A
 * test that needs a stored log puts it into the fixture before calling make, because the load has
 * already happened once make returns. The tests then compare the store's parts with the stored
 * snapshot and move the fixture's scheduler by hand, so a debounced write shows up only when its
 * time is reached. A failed load is the strictest case: the session gets seeded content, and
 * nothing may be written from then on.
 */
#include "store/WorklogStore.h"
#include "store/WorklogStoreBanners.h"
#include "store/WorklogStoreCompanion.h"
#include "store/WorklogStoreReminders.h"
#include "store/WorklogStoreSaving.h"
#include "store/WorklogStoreSchedules.h"
#include "store/WorklogStoreStatistics.h"
#include "store/WorklogStoreStorage.h"
#include "store/WorklogStoreTemplates.h"

#include "StoreTestSupport.h"

#include "foundation/l10n/AppLocalization.h"
#include "support/TestSupport.h"

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace test;

// The description takes the place of %@, so the failure cases share one sentence and differ only
// in its ending.
QString failureMessage(const QString& description)
{
    return l10n(u"Daten können derzeit nicht gespeichert werden. Änderungen bleiben nur für diese Sitzung erhalten. %@",
                {description});
}

// The session is started and never ended, which makes it count as running when it is loaded. Its
// checkpoint lies 600 seconds, or ten minutes, after the start.
CompanionSession runningSession(Date start)
{
    CompanionSession session;
    session.id = numberedId(900);
    session.title = QStringLiteral("Kavely");
    session.timeZoneIdentifier = QStringLiteral("Europe/Berlin");
    session.checkpoint = start.addingSeconds(600);
    session.start(start);
    return session;
}

TEST(WorklogStoreLoading, NothingStoredSeedsTheDefaultsAndTheFirstSaveTakesNoDailyBackup)
{
    StoreFixture f;
    auto store = f.make();

    EXPECT_TRUE(store->allDays().empty());
    EXPECT_EQ(storeTemplates(*store).quickTemplates(), WorklogStore::defaultTemplates());
    // Minutes are counted from midnight, so the default core time runs from 480 (08:00) to 1020
    // (17:00).
    EXPECT_EQ(storeSchedules(*store).coreStartMinute(), 480);
    EXPECT_EQ(storeSchedules(*store).coreEndMinute(), 1020);
    EXPECT_EQ(storeSchedules(*store).workingWeekdays(), (std::set<std::int64_t>{2, 3, 4, 5, 6}));
    EXPECT_FALSE(storeStorage(*store).loadedExistingData());
    // Seeded defaults do not count as saved. Without this, a first save could be mistaken for a
    // change to an existing log.
    EXPECT_FALSE(WorklogStoreProbe::lastSavedSnapshot(*store).has_value());

    editDay(*store, dayKey(today), [](auto& blocks) { blocks.push_back(block(1, 600, 660)); });
    storeSaving(*store).flushPersistence();
    EXPECT_EQ(f.persistence->saved.size(), 1u);
    // The daily backup keeps the log as it was before a save, as the test with the UTC log shows.
    // Here there was no earlier log, so the first save has nothing to keep.
    EXPECT_TRUE(f.backup->daily.empty());
}

TEST(WorklogStoreLoading, SampleStoresHoldTheSameSevenBlocksOnTheirCreationDay)
{
    StoreFixture f;
    auto first = f.make(WorklogInitialContent::sample);
    StoreFixture g;
    auto second = g.make(WorklogInitialContent::sample);

    ASSERT_EQ(first->allDays().size(), 1u);
    EXPECT_EQ(first->allDays().begin()->first, dayKey(today));
    EXPECT_EQ(first->allDays().begin()->second.size(), 7u);
    // The two stores share no fixture, so comparing whole days reveals any sample value that would
    // differ from one store to the next.
    EXPECT_EQ(first->allDays(), second->allDays());
    EXPECT_EQ(storeTemplates(*first).quickTemplates(), storeTemplates(*second).quickTemplates());
}

TEST(WorklogStoreLoading, AStoredLogIsTakenOverWithDefaultsForItsAbsentParts)
{
    WorklogSnapshot stored;
    stored.days[dayKey(today)] = {block(1, 540, 600), calendarCopy(2, 600, 630)};
    stored.days[dayKey(today.addDays(-1))] = {block(3, 540, 600)};
    stored.quickTemplates = {{numberedId(50), QStringLiteral("Review"), 45}};
    // 420 (07:00) differs from the default of 480, so the check below can tell a stored value from
    // a seeded one.
    stored.coreStartMinute = 420;
    stored.reminders.enabled = true;
    stored.dayTimeZoneIdentifier = QStringLiteral("Europe/Berlin");

    StoreFixture f;
    f.persistence->stored = stored;
    // Sample content is requested here, yet the stored log must win: initial content is only for a
    // store that found nothing usable.
    auto store = f.make(WorklogInitialContent::sample);

    EXPECT_TRUE(storeStorage(*store).loadedExistingData());
    EXPECT_EQ(store->allDays(), stored.days);
    EXPECT_EQ(storeTemplates(*store).quickTemplates(), stored.quickTemplates);
    EXPECT_EQ(storeSchedules(*store).coreStartMinute(), 420);
    EXPECT_TRUE(storeReminders(*store).reminderSettings().enabled);
    EXPECT_EQ(storeSchedules(*store).workingWeekdays(), (std::set<std::int64_t>{2, 3, 4, 5, 6}));
    EXPECT_TRUE(storeSchedules(*store).workSchedules().empty());
    EXPECT_TRUE(storeStatistics(*store).statisticsConfiguration().isEmpty());
    // The last saved state is the log exactly as read, without the defaults filled in for its
    // absent parts, so later comparisons are made against what is really stored.
    EXPECT_EQ(WorklogStoreProbe::lastSavedSnapshot(*store), stored);
    // Only days holding copies of calendar events count as merged live.
    EXPECT_EQ(WorklogStoreProbe::liveCalendarDates(*store), (std::set<Date>{dayKey(today)}));
}

TEST(WorklogStoreLoading, ALogFromAnotherZoneIsShownUnderLocalKeysAndRewrittenSoonAfterStart)
{
    WorklogSnapshot stored;
    stored.days[dayKey(today, utc)] = {block(1, 540, 600)};
    stored.quickTemplates = WorklogStore::defaultTemplates();
    stored.dayTimeZoneIdentifier = QStringLiteral("UTC");
    // With the default weekdays already stored, filling in absent ones cannot be a second reason
    // for the rewrite expected below.
    stored.workingWeekdays = std::set<std::int64_t>{2, 3, 4, 5, 6};

    StoreFixture f;
    f.persistence->stored = stored;
    auto store = f.make();

    ASSERT_EQ(store->allDays().size(), 1u);
    EXPECT_EQ(store->allDays().begin()->first, dayKey(today));
    // Only the key moves to the local zone. The minutes inside the blocks stay as they are, so 540
    // to 600 still means 09:00 to 10:00 after the change of zone.
    EXPECT_EQ(store->allDays().begin()->second, stored.days.begin()->second);
    EXPECT_EQ(WorklogStoreProbe::lastSavedSnapshot(*store), stored);

    // Stopping one millisecond short of the debounce and then adding that millisecond proves that
    // the rewrite is delayed by exactly that time and not done during the load.
    f.scheduler.advance(WorklogStoreSaving::saveDebounce - std::chrono::milliseconds(1));
    EXPECT_TRUE(f.persistence->saved.empty());
    f.scheduler.advance(std::chrono::milliseconds(1));
    ASSERT_EQ(f.persistence->saved.size(), 1u);
    EXPECT_EQ(f.persistence->saved.front().dayTimeZoneIdentifier, QStringLiteral("Europe/Berlin"));
    ASSERT_EQ(f.backup->daily.size(), 1u);
    // The backup holds the log in its UTC form, so the state before the conversion can still be
    // restored.
    EXPECT_EQ(f.backup->daily.front().document.snapshot, stored);
}

TEST(WorklogStoreLoading, ALogAlreadyInTheStoresFormIsNotWrittenAgain)
{
    StoreFixture f;
    f.persistence->stored = StoreFixture::storedForm({{dayKey(today), {block(1, 540, 600)}}});
    auto store = f.make();
    // The second has to stay longer than saveDebounce. Otherwise a rewrite could still be waiting
    // and the check below would pass without proving anything.
    f.scheduler.advance(std::chrono::seconds(1));
    EXPECT_TRUE(f.persistence->saved.empty());
}

TEST(WorklogStoreLoading, AFailedLoadSeedsTheSessionAndTakesOverNothing)
{
    WorklogSnapshot invalidJournal = StoreFixture::storedForm({{dayKey(today), {block(1, 540, 600)}}});
    // The journal has no sessions, so the leading 2 alone makes it invalid; the running session
    // test below uses 1.
    invalidJournal.companionJournal = CompanionJournal{2, {}};
    // Enabled reminders are readable even though the journal is not. They reveal a load that takes
    // over some parts before it rejects the rest.
    invalidJournal.reminders.enabled = true;

    WorklogSnapshot unknownZone = StoreFixture::storedForm({{dayKey(today), {block(1, 540, 600)}}});
    unknownZone.dayTimeZoneIdentifier = QStringLiteral("Mars/Olympus_Mons");

    // A row fails in one of two ways: loadFailure makes the read itself fail, while an unusable
    // stored snapshot is read and then rejected for its content.
    struct Row {
        const char* name;
        std::optional<WorklogSnapshot> stored;
        std::optional<QString> loadFailure;
        QString description;
    };
    const Row rows[] = {
        {"store cannot be opened", std::nullopt, QStringLiteral("Die Datei ist gesperrt."),
         QStringLiteral("Die Datei ist gesperrt.")},
        {"invalid companion journal", invalidJournal, std::nullopt, BackupError::invalid().description()},
        {"unknown stored zone", unknownZone, std::nullopt, BackupError::invalid().description()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        StoreFixture f;
        f.persistence->stored = row.stored;
        f.persistence->loadFailure = row.loadFailure;
        auto store = f.make(WorklogInitialContent::sample);

        EXPECT_EQ(storeBanners(*store).persistenceErrorMessage(), failureMessage(row.description));
        EXPECT_TRUE(WorklogStoreProbe::initialLoadFailed(*store));
        EXPECT_FALSE(WorklogStoreProbe::persistenceWritable(*store));
        EXPECT_EQ(store->allDays().at(dayKey(today)), WorklogStore::sampleBlocks());
        // The seeded content is kept as a baseline, so it can later be told apart from what the
        // user adds during the session.
        EXPECT_EQ(WorklogStoreProbe::failedLoadBaseline(*store), storeSaving(*store).snapshot());
        // Nothing of an unusable log is taken over, however far it could be read.
        EXPECT_FALSE(storeStorage(*store).loadedExistingData());
        EXPECT_FALSE(storeReminders(*store).reminderSettings().enabled);
        EXPECT_FALSE(WorklogStoreProbe::lastSavedSnapshot(*store).has_value());

        // A change, an explicit flush and the passing of time must all leave the persistence
        // untouched. A write here would replace a log that merely could not be read with seeded
        // content.
        storeCompanion(*store).setCompanionJournal(CompanionJournal{});
        storeSaving(*store).flushPersistence();
        f.scheduler.advance(std::chrono::seconds(1));
        EXPECT_TRUE(f.persistence->saved.empty());
    }
}

TEST(WorklogStoreLoading, ARunningCompanionSessionComesBackClosedForReview)
{
    WorklogSnapshot stored = StoreFixture::storedForm({});
    stored.companionJournal = CompanionJournal{1, {runningSession(at(today, 8))}};
    StoreFixture f;
    f.persistence->stored = stored;
    auto store = f.make();

    ASSERT_EQ(storeCompanion(*store).companionJournal().sessions.size(), 1u);
    const CompanionSession& session = storeCompanion(*store).companionJournal().sessions.front();
    EXPECT_FALSE(session.isActive());
    EXPECT_TRUE(session.recoveryRequired);
    // The store must apply the same recovery as recovered() does to the stored journal, so the
    // whole journal is compared and not just the two flags above.
    EXPECT_EQ(storeCompanion(*store).companionJournal(), stored.companionJournal->recovered());
}

} // namespace
} // namespace kavel
