/*
 * Builds stores with different collaborators and checks what reaches the outside: saves, backups,
 * stored preferences, the system calendar and the change signal. The two fakes stand in for the
 * system calendar and the settings, the latter counting writes so that a skipped write becomes
 * visible. Saving is debounced through the fixture's scheduler, so a test has to advance that
 * clock before it can say whether something was written. The signal tests count notifications per
 * property, which separates a real change from an assignment of the value already held.
 */
#include "store/WorklogStore.h"
#include "store/WorklogStoreActivity.h"
#include "store/WorklogStoreBackups.h"
#include "store/WorklogStoreCalendarIntegration.h"
#include "store/WorklogStoreCompanion.h"
#include "store/WorklogStoreEditors.h"
#include "store/WorklogStoreIntroduction.h"
#include "store/WorklogStoreReports.h"
#include "store/WorklogStoreSaving.h"
#include "store/WorklogStoreSchedules.h"
#include "store/WorklogStoreSelection.h"
#include "store/WorklogStoreSheets.h"
#include "store/WorklogStoreStorage.h"

#include "StoreTestSupport.h"

#include "calendar/model/CalendarEventStore.h"
#include "onboarding/model/OnboardingState.h"
#include "timeline/model/WeekEntryDraft.h"
#include "support/TestSupport.h"

#include <QJsonDocument>
#include <QSignalSpy>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace test;

// A calendar store that only answers the authorization; enough for the service to start.
class IdleEventStore final : public CalendarEventStore {
public:
    CalendarAccessState authorizationStatus() const override { return CalendarAccessState::notDetermined; }
    // Answers before returning, with access refused and no error, so no caller is left waiting for
    // a reply.
    void requestFullAccess(AccessAnswer answer) override { answer(false, std::nullopt); }
    std::vector<CalendarStoreCalendar> calendars() const override { return {}; }
    bool containsCalendar(const QString&) const override { return false; }
    // An engaged but empty list: the query succeeded and found nothing, which the return type
    // keeps apart from nullopt.
    std::optional<std::vector<CalendarStoreEvent>> events(Date, Date, const QString&, const Calendar&) const override
    {
        return std::vector<CalendarStoreEvent>{};
    }
    void reset() override {}
    std::unique_ptr<CalendarEventStore> makeStore() const override { return std::make_unique<IdleEventStore>(); }
    void setChangeHandler(std::function<void()>) override {}
};

// Remembers every write, so that "nothing written" can be told from "the same value written".
class CountingDefaults final : public Defaults {
public:
    QVariant value(const QString& key) const override { return m_inner.value(key); }
    // Counts before forwarding and without comparing, so writing an equal value still raises the
    // count. Removals go through uncounted.
    void setValue(const QString& key, const QVariant& value) override
    {
        ++writes;
        m_inner.setValue(key, value);
    }
    void remove(const QString& key) override { m_inner.remove(key); }
    QStringList keys() const override { return m_inner.keys(); }

    // Running total since construction. Tests set it back to 0 after seeding, so that their own
    // setup isn't mistaken for a write by the store.
    int writes = 0;

private:
    MemoryDefaults m_inner;
};

TEST(WorklogStoreState, StoreWithoutPersistenceSeedsAndNeverSaves)
{
    StoreFixture f;
    // The null after the calendar service is the persistence. The backup is still passed in, so
    // the empty backup list at the end is down to the store and not to a missing collaborator.
    WorklogStore store(at(today, 10), Calendar(berlin), f.calendarService, nullptr, WorklogInitialContent::sample,
                       false, true, f.backup, &f.defaults, f.environment());

    EXPECT_FALSE(storeStorage(store).persistenceEnabled());
    EXPECT_FALSE(WorklogStoreProbe::initialLoadFailed(store));
    EXPECT_EQ(storeSelection(store).selectedDate(), dayKey(today));
    ASSERT_EQ(store.allDays().size(), 1u);

    // A journal assignment, an edit and an explicit flush are three separate routes to a save.
    // Advancing the clock afterwards also gives a debounced save the chance to run before the
    // checks.
    storeCompanion(store).setCompanionJournal(CompanionJournal{});
    editDay(store, dayKey(today), [](auto& blocks) { blocks.push_back(block(1, 600, 660)); });
    storeSaving(store).flushPersistence();
    f.scheduler.advance(std::chrono::seconds(1));

    // Without a persistence of its own the store holds an in-memory one. The cast confirms that
    // type, and the missing snapshot shows that nothing was saved even there.
    auto* memory = dynamic_cast<MemoryWorklogPersistence*>(WorklogStoreProbe::persistence(store).get());
    ASSERT_NE(memory, nullptr);
    EXPECT_FALSE(memory->snapshot().has_value());
    EXPECT_TRUE(f.backup->daily.empty());
}

TEST(WorklogStoreState, DemoStoreIgnoresBackupReportDefaultsAndCalendarIntegration)
{
    StoreFixture f;
    // Unlike the test above, the fixture's persistence is present here, so the demo flag alone has
    // to keep the edit from being saved.
    auto store = f.make(WorklogInitialContent::sample, /*demo*/ true);

    EXPECT_EQ(storeStorage(*store).backup(), nullptr);
    EXPECT_EQ(storeReports(*store).reportDefaults(), nullptr);
    EXPECT_FALSE(storeCalendarIntegration(*store).calendarIntegrationEnabled());

    editDay(*store, dayKey(today), [](auto& blocks) { blocks.clear(); });
    storeSaving(*store).flushPersistence();
    f.scheduler.advance(std::chrono::seconds(1));
    EXPECT_TRUE(f.persistence->saved.empty());
    // Restoring is refused with an exception rather than silently ignored, even for a document
    // made from this store's own snapshot.
    EXPECT_THROW(
        storeBackups(*store).restore(BackupDocument::make(storeSaving(*store).snapshot(), std::nullopt, f.clock)),
        BackupError);
}

TEST(WorklogStoreState, CreatedCalendarServiceReachesTheSystemOnlyForAWritableStore)
{
    struct Row {
        const char* name;
        bool withPersistence;
        bool demo;
        bool integration;
        bool expected;
    };
    // The first row meets all three conditions, and each later row breaks exactly one of them, so
    // a failure points at the condition that was not respected.
    const Row rows[] = {
        {"main store", true, false, true, true},
        {"integration off", true, false, false, false},
        {"demo", true, true, true, false},
        {"no persistence", false, false, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        StoreFixture f;
        MemoryDefaults standard;
        WorklogStoreEnvironment environment = f.environment();
        // The system store watches files and talks to the calendar server: only a service
        // that may reach it gets one.
        int madeStores = 0;
        // The factory counts its calls through a reference to madeStores, which is declared before
        // the store and therefore outlives it.
        environment.makeSystemEventStore = [&madeStores] {
            ++madeStores;
            return std::make_shared<IdleEventStore>();
        };
        environment.standardDefaults = &standard;
        // Passing null as the calendar service makes the store create its own, and that is the one
        // whose access is checked.
        WorklogStore store(at(today, 10), Calendar(berlin), nullptr,
                           row.withPersistence ? f.persistence : nullptr, WorklogInitialContent::empty, row.demo,
                           row.integration, f.backup, &f.defaults, environment);
        // A service exists in every row, demo included. What differs is its permission, so callers
        // needn't handle a null service.
        ASSERT_NE(storeCalendarIntegration(store).calendarService(), nullptr);
        EXPECT_EQ(storeCalendarIntegration(store).calendarService()->allowsSystemAccess(), row.expected);
        EXPECT_EQ(madeStores, row.expected ? 1 : 0);
    }

    StoreFixture f;
    auto store = f.make();
    // A service handed in from outside is used as it is, compared here by pointer.
    EXPECT_EQ(storeCalendarIntegration(*store).calendarService(), f.calendarService);
}

TEST(WorklogStoreState, ReportPreferencesAreReadAtStartAndWrittenOnlyWhenChanged)
{
    StoreFixture f;
    CountingDefaults defaults;
    // The JSON is well formed but its range is not one the preferences know. The store then starts
    // with default preferences, and the zero writes below show that it leaves the stored bytes
    // alone.
    defaults.setData(WorklogStoreReports::reportPreferencesKey, QByteArrayLiteral("{\"range\":\"fortnight\"}"));
    defaults.writes = 0;
    {
        WorklogStore store(at(today, 10), Calendar(berlin), f.calendarService, f.persistence,
                           WorklogInitialContent::empty, false, true, f.backup, &defaults, f.environment());
        EXPECT_EQ(storeReports(store).reportPreferences(), ReportPreferences{});
        EXPECT_EQ(defaults.writes, 0);
    }

    ReportPreferences stored{ReportRange::week, QStringLiteral("#alpha"), false};
    defaults.setData(WorklogStoreReports::reportPreferencesKey, QJsonDocument(stored.toJson()).toJson());
    defaults.writes = 0;
    // A second store over the same defaults, because preferences are read at construction and
    // seeding an existing store would go unnoticed.
    WorklogStore store(at(today, 10), Calendar(berlin), f.calendarService, f.persistence,
                       WorklogInitialContent::empty, false, true, f.backup, &defaults, f.environment());
    EXPECT_EQ(storeReports(store).reportPreferences(), stored);

    // Taken as the baseline, so that the two checks below measure the setter alone and not
    // anything done at start.
    const int writesAfterStart = defaults.writes;
    storeReports(store).setReportPreferences(stored);
    EXPECT_EQ(defaults.writes, writesAfterStart);

    ReportPreferences withNotes = stored;
    withNotes.includeNotes = true;
    storeReports(store).setReportPreferences(withNotes);
    // One changed field leads to exactly one write. Reading the bytes back below shows that the
    // whole value was stored, not just the changed part.
    EXPECT_EQ(defaults.writes, writesAfterStart + 1);
    const auto data = defaults.dataValue(WorklogStoreReports::reportPreferencesKey);
    ASSERT_TRUE(data.has_value());
    EXPECT_EQ(ReportPreferences::fromJson(QJsonDocument::fromJson(*data).object()), withNotes);
}

TEST(WorklogStoreState, AssignmentsNotifyOnlyOnChangeExceptValuesWithoutEquality)
{
    StoreFixture f;
    auto store = f.make();
    QSignalSpy spy(store.get(), &WorklogStore::changed);

    // These three assign what the store already holds, so the total over all properties must stay
    // at zero.
    storeSchedules(*store).setCoreStartMinute(480);
    store->setDays(store->allDays());
    storeSelection(*store).setSelectedBlockID(std::nullopt);
    EXPECT_EQ(spy.count(), 0);

    storeSchedules(*store).setCoreStartMinute(540);
    storeSchedules(*store).setCoreStartMinute(540);
    // Of the two assignments the first changes 480 to 540 and notifies; the second finds 540 in
    // place and stays silent.
    EXPECT_EQ(count(spy, WorklogStoreProperty::coreStartMinute), 1);

    // Callbacks and the week review session have no useful equality: every assignment notifies.
    storeEditors(*store).setCommitActiveEditor(nullptr);
    storeEditors(*store).setCommitActiveEditor(nullptr);
    EXPECT_EQ(count(spy, WorklogStoreProperty::commitActiveEditor), 2);

    // Drafts compare by identity: an equal draft is still another draft.
    auto first = std::make_shared<WeekEntryDraft>(dayKey(today), std::nullopt, block(1, 600, 660));
    auto twin = std::make_shared<WeekEntryDraft>(dayKey(today), std::nullopt, block(1, 600, 660));
    storeEditors(*store).setInlineDraft(first);
    storeEditors(*store).setInlineDraft(first);
    storeEditors(*store).setInlineDraft(twin);
    // Three assignments, two signals: first notifies, first again is the same pointer, and twin
    // notifies although its contents are equal.
    EXPECT_EQ(count(spy, WorklogStoreProperty::inlineDraft), 2);
}

TEST(WorklogStoreState, AnEqualCompanionJournalNotifiesNobodyButStillSchedulesASave)
{
    StoreFixture f;
    auto store = f.make();
    QSignalSpy spy(store.get(), &WorklogStore::changed);

    // Hands the journal straight back. Notification and saving are decided separately: equality
    // suppresses the signal, but the save is still queued.
    storeCompanion(*store).setCompanionJournal(storeCompanion(*store).companionJournal());
    EXPECT_EQ(count(spy, WorklogStoreProperty::companionJournal), 0);
    EXPECT_EQ(f.scheduler.pending(), 1u);
    // Advancing by exactly the debounce interval is enough for the queued save to run.
    f.scheduler.advance(WorklogStoreSaving::saveDebounce);
    EXPECT_EQ(f.persistence->saved.size(), 1u);
}

TEST(WorklogStoreState, BusyIsAnnouncedWhenItFlips)
{
    StoreFixture f;
    auto store = f.make();
    QSignalSpy spy(store.get(), &WorklogStore::changed);

    storeSheets(*store).setSearchPresented(true);
    storeSheets(*store).setReportPresented(true);
    // Opening the search makes the store busy; opening the report on top leaves it busy, so there
    // is one flip and one signal.
    EXPECT_EQ(count(spy, WorklogStoreProperty::busy), 1);
    storeSheets(*store).setSearchPresented(false);
    storeSheets(*store).setReportPresented(false);
    // Closing the search changes nothing while the report is still open. The second signal comes
    // when the last of the two closes.
    EXPECT_EQ(count(spy, WorklogStoreProperty::busy), 2);

    // The introduction's own flag counts, even though it changes outside the store.
    storeIntroduction(*store).introduction()->show();
    EXPECT_TRUE(storeActivity(*store).busy());
    EXPECT_EQ(count(spy, WorklogStoreProperty::busy), 3);
}

TEST(WorklogStoreState, InitialContentAndFeedbackKindsReadBackFromTheirTexts)
{
    // Runs over the full lists of values, so an added value whose text can't be read back fails
    // here.
    for (WorklogInitialContent content : allWorklogInitialContents)
        EXPECT_EQ(worklogInitialContentFromText(toText(content)), content);
    for (WorklogActionFeedback::Kind kind : allWorklogActionFeedbackKinds)
        EXPECT_EQ(worklogActionFeedbackKindFromText(toText(kind)), kind);
    // Reading is strict about case, and an unknown or empty text gives no value instead of a
    // default.
    EXPECT_FALSE(worklogInitialContentFromText(u"Sample").has_value());
    EXPECT_FALSE(worklogActionFeedbackKindFromText(u"").has_value());
}

} // namespace
} // namespace kavel
