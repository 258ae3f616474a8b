/*
 * Covers what a store does with project and person references across its log: listing, renaming,
 * colouring and giving them a statistics role. A rename is followed through the entries, the
 * settings that store the reference's key, the undo history and the safety backup taken
 * beforehand, and its refusals are checked to leave the snapshot unchanged. The fixture loads one
 * shared set of days and flushes it, so tests that count saves begin with none outstanding.
 */
#include "store/WorklogStore.h"
#include "store/WorklogStoreActivity.h"
#include "store/WorklogStoreBanners.h"
#include "store/WorklogStoreDataOperations.h"
#include "store/WorklogStoreReferences.h"
#include "store/WorklogStoreReports.h"
#include "store/WorklogStoreSaving.h"
#include "store/WorklogStoreSearch.h"
#include "store/WorklogStoreStatistics.h"
#include "store/WorklogStoreUndo.h"

#include "store/StoreTestSupport.h"

#include "foundation/l10n/AppLocalization.h"

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace test;

// Shared by the tests as the reference to change. Its spelling is one of several in the days,
// which also contain "alpha" and "ALPHA".
const WorklogReference alpha{ReferenceKind::project, QStringLiteral("Alpha")};
const WorklogReference beta{ReferenceKind::project, QStringLiteral("Beta")};

TimeBlock entry(int n, std::int64_t start, const QString& title, const QString& note = {})
{
    TimeBlock b = block(n, start, start + 30);
    b.title = title;
    b.note = note;
    return b;
}

// A day that mentions #Alpha in three entries (twice in one of them), once in a calendar copy,
// and #Beta and @Beta once each.
WorklogDays alphaDays()
{
    TimeBlock copy = calendarCopy(5, 600, 630);
    copy.title = QStringLiteral("#[Alpha] Termin");
    // The order within the day matters: later tests reach the calendar copy as index 2 and entry 3
    // as index 3.
    return {{dayKey(today),
             {entry(1, 480, QStringLiteral("#[Alpha] Planung"), QStringLiteral("mit #[alpha] und @[Beta]")),
              entry(2, 510, QStringLiteral("Review"), QStringLiteral("für #[ALPHA]")), copy,
              entry(3, 660, QStringLiteral("#[Alpha]")), entry(4, 700, QStringLiteral("#[Beta] Angebot"))}},
            {dayKey(today.addDays(-1)), {entry(6, 480, QStringLiteral("Ohne Verweis"))}}};
}

// Joins title and note with a bar so one comparison covers both. An entry without a note gives
// "title|", while an unknown number gives an empty string, so a missing entry cannot pass for one
// with empty texts.
QString titleOf(const WorklogStore& store, int n)
{
    for (const auto& [day, blocks] : store.allDays())
        for (const TimeBlock& b : blocks)
            if (b.id == numberedId(n))
                return b.title + u'|' + b.note;
    return {};
}

struct ReferencesFixture : ::testing::Test {
    StoreFixture f;
    std::unique_ptr<WorklogStore> store = f.make();

    void SetUp() override
    {
        AppLocalization::shared().setLanguage(AppLanguage::de);
        store->setDays(alphaDays());
        storeSaving(*store).flushPersistence();
    }
};

TEST_F(ReferencesFixture, ListingSortsByNameLikeAFileBrowserAndSkipsCalendarCopies)
{
    WorklogDays days = alphaDays();
    // Entered in the wrong order and in mixed case, so the expected list can come just from the
    // sorting: 2 goes before 10 because digits compare as numbers, and "anna" before "Beta"
    // because case does not count.
    days[dayKey(today)].push_back(entry(7, 800, QStringLiteral("#[projekt 10] #[Projekt 2] @[anna]")));
    TimeBlock copy = calendarCopy(8, 900, 930);
    // No other entry mentions this project, so if it were listed, it could have come just from the
    // calendar copy.
    copy.title = QStringLiteral("#[Nur im Kalender]");
    days[dayKey(today)].push_back(copy);
    store->setDays(days);

    std::vector<QString> projects;
    for (const WorklogReference& r : storeReferences(*store).references(ReferenceKind::project))
        projects.push_back(r.name);
    EXPECT_EQ(projects, (std::vector<QString>{QStringLiteral("Alpha"), QStringLiteral("Beta"),
                                              QStringLiteral("Projekt 2"), QStringLiteral("projekt 10")}));
    const std::vector<WorklogReference> people = storeReferences(*store).references(ReferenceKind::person);
    EXPECT_EQ(people, (std::vector<WorklogReference>{{ReferenceKind::person, QStringLiteral("anna")},
                                                    {ReferenceKind::person, QStringLiteral("Beta")}}));
}

TEST_F(ReferencesFixture, RenameRewritesEveryMentionAndEverythingKeyedByTheOldName)
{
    // From here to the search filter the old name is placed in each setting that refers to it.
    // They hold the key "#alpha", the name in lower case behind its sign, except for the filter,
    // which holds a reference spelled "ALPHA".
    storeReferences(*store).setReferenceStyles({{QStringLiteral("#alpha"), ReferenceStyle{ReferenceColorToken::plum}}});
    StatisticsConfiguration configuration;
    configuration.projectTagIDs = {QStringLiteral("#alpha"), QStringLiteral("#beta")};
    configuration.meetingTagIDs = {QStringLiteral("#alpha")};
    StatisticsQuery filtered;
    filtered.projectIDs = {QStringLiteral("#alpha")};
    configuration.savedViews.push_back({numberedId(90), QStringLiteral("Alpha-Ansicht"), filtered});
    storeStatistics(*store).setStatisticsConfiguration(configuration);
    storeStatistics(*store).setStatisticsQuery(filtered);
    ReportPreferences preferences;
    preferences.projectID = QStringLiteral("#alpha");
    storeReports(*store).setReportPreferences(preferences);
    storeSearch(*store).setReferenceFilter(WorklogReference{ReferenceKind::project, QStringLiteral("ALPHA")});
    // Flushed before the snapshot and the write count are taken, so the one write expected later
    // belongs to the rename.
    storeSaving(*store).flushPersistence();
    const WorklogSnapshot before = storeSaving(*store).snapshot();
    const std::size_t writes = f.persistence->saved.size();

    // The new name is tidied before use: the outer spaces go and the inner run shrinks to one,
    // which gives "Kunde Gamma".
    ASSERT_TRUE(storeReferences(*store).renameReference(alpha, QStringLiteral("  Kunde   Gamma ")));

    // Three entries are counted, not four mentions: entry 1 has the name in its title and in its
    // note. The calendar copy is not counted, as its text is not rewritten.
    EXPECT_EQ(storeReferences(*store).referenceEditMessage(),
              l10n(u"Name in %@ Einträgen geändert.", {QStringLiteral("3")}));
    // The mentions "#[Alpha]" and "#[alpha]" both take the new spelling, while the person in the
    // same note is untouched.
    EXPECT_EQ(titleOf(*store, 1), QStringLiteral("#[Kunde Gamma] Planung|mit #[Kunde Gamma] und @[Beta]"));
    EXPECT_EQ(titleOf(*store, 2), QStringLiteral("Review|für #[Kunde Gamma]"));
    EXPECT_EQ(titleOf(*store, 3), QStringLiteral("#[Kunde Gamma]|"));
    EXPECT_EQ(titleOf(*store, 4), QStringLiteral("#[Beta] Angebot|"));
    EXPECT_EQ(titleOf(*store, 5), QStringLiteral("#[Alpha] Termin|"));

    // The key under which the settings must be found now, derived from the tidied name by lowering
    // its case.
    const QString gamma = QStringLiteral("#kunde gamma");
    EXPECT_EQ(storeReferences(*store).referenceStyles(),
              (std::map<QString, ReferenceStyle>{{gamma, ReferenceStyle{ReferenceColorToken::plum}}}));
    // The other project keeps its role; just the renamed key is exchanged within the set.
    EXPECT_EQ(storeStatistics(*store).statisticsConfiguration().projectTagIDs,
              (std::set<QString>{QStringLiteral("#beta"), gamma}));
    EXPECT_EQ(storeStatistics(*store).statisticsConfiguration().meetingTagIDs, std::set<QString>{gamma});
    EXPECT_EQ(storeStatistics(*store).statisticsConfiguration().savedViews.at(0).query.projectIDs,
              std::set<QString>{gamma});
    EXPECT_EQ(storeStatistics(*store).statisticsQuery().projectIDs, std::set<QString>{gamma});
    EXPECT_EQ(storeReports(*store).reportPreferences().projectID, gamma);
    EXPECT_EQ(storeSearch(*store).referenceFilter(),
              (WorklogReference{ReferenceKind::project, QStringLiteral("Kunde Gamma")}));

    // The safety backup holds the log as it was; the rename's own save waits for the debounce.
    ASSERT_EQ(f.backup->beforeReferenceChange.size(), 1u);
    EXPECT_TRUE(f.backup->beforeReferenceChange[0].snapshot == before);
    // Right after the rename nothing has been written. Moving the scheduler on by exactly the
    // debounce time then brings one save with the renamed log.
    EXPECT_EQ(f.persistence->saved.size(), writes);
    f.scheduler.advance(WorklogStoreSaving::saveDebounce);
    ASSERT_EQ(f.persistence->saved.size(), writes + 1);
    EXPECT_TRUE(f.persistence->saved.back() == storeSaving(*store).snapshot());
}

TEST_F(ReferencesFixture, CountsAreOfEntriesAndUnusedReferencesStillMoveTheirSettings)
{
    // The name is given in lower case and still finds "@[Beta]". The project of the same name, in
    // entry 4, does not count towards the message, which speaks of one entry.
    ASSERT_TRUE(storeReferences(*store).renameReference(WorklogReference{ReferenceKind::person, QStringLiteral("beta")},
                                                        QStringLiteral("Berta")));
    EXPECT_EQ(storeReferences(*store).referenceEditMessage(), l10n(u"Name in 1 Eintrag geändert."));
    EXPECT_EQ(titleOf(*store, 1), QStringLiteral("#[Alpha] Planung|mit #[alpha] und @[Berta]"));

    // Only the calendar copy mentions it: its text stays, the colour moves.
    const WorklogReference termin{ReferenceKind::project, QStringLiteral("Nur Termin")};
    WorklogDays days = store->allDays();
    // Index 2 is the calendar copy, so after this the project exists in no entry that a rename may
    // rewrite.
    days[dayKey(today)][2].title = QStringLiteral("#[Nur Termin]");
    store->setDays(days);
    storeReferences(*store).setReferenceStyles(
        {{QStringLiteral("#nur termin"), ReferenceStyle{ReferenceColorToken::sage}}});
    // Succeeds although no entry changes. The message then says 0, and the colour is found under
    // the new key.
    ASSERT_TRUE(storeReferences(*store).renameReference(termin, QStringLiteral("Termin")));
    EXPECT_EQ(storeReferences(*store).referenceEditMessage(),
              l10n(u"Name in %@ Einträgen geändert.", {QStringLiteral("0")}));
    EXPECT_EQ(titleOf(*store, 5), QStringLiteral("#[Nur Termin]|"));
    EXPECT_EQ(storeReferences(*store).referenceStyles().count(QStringLiteral("#termin")), 1u);
}

TEST_F(ReferencesFixture, RefusalsChangeNothingAndSayWhy)
{
    WorklogDays days = alphaDays();
    // An accepted calendar copy is an entry of the user's and is rewritten like one.
    TimeBlock accepted = calendarCopy(7, 800, 830);
    // Kind and link state are what turn the copy into an accepted one here; it is still built from
    // a calendar event.
    accepted.kind = BlockKind::logged;
    accepted.calendarLinkState = CalendarLinkState::detached;
    accepted.title = QStringLiteral("#[Delta] übernommen");
    days[dayKey(today)].push_back(accepted);
    store->setDays(days);
    // A removed entry that only the history still holds.
    editDay(*store, dayKey(today.addDays(-1)),
            [](std::vector<TimeBlock>& blocks) { blocks = {entry(8, 540, QStringLiteral("#[Epsilon]"))}; });
    // The first edit writes the entry and this one removes it again, so the name survives just in
    // the undo steps. It still counts as used, since an undo would bring it back beside the
    // renamed project.
    editDay(*store, dayKey(today.addDays(-1)), [](std::vector<TimeBlock>& blocks) { blocks.clear(); });
    storeSaving(*store).flushPersistence();

    struct Case {
        const char* what;
        QString name;
        std::optional<QString> message;
    };
    // "beta" is refused although the existing project is spelled "Beta": names clash regardless of
    // case.
    const std::vector<Case> cases{
        {"blank", QStringLiteral(" \t "), l10n(u"Der Name darf nicht leer sein.")},
        {"another project", QStringLiteral("beta"), l10n(u"Dieser Name wird bereits verwendet.")},
        {"an accepted calendar copy's project", QStringLiteral("Delta"), l10n(u"Dieser Name wird bereits verwendet.")},
        {"a project only the history holds", QStringLiteral("Epsilon"),
         l10n(u"Dieser Name wird bereits verwendet.")},
    };
    const WorklogSnapshot before = storeSaving(*store).snapshot();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared before each case, so a message left by the case before cannot satisfy the check.
        storeReferences(*store).setReferenceEditMessage(std::nullopt);
        EXPECT_FALSE(storeReferences(*store).renameReference(alpha, c.name));
        EXPECT_EQ(storeReferences(*store).referenceEditMessage(), c.message);
        EXPECT_TRUE(storeSaving(*store).snapshot() == before);
    }
    // The refusals come before the backup is made, so none of them leaves one behind.
    EXPECT_TRUE(f.backup->beforeReferenceChange.empty());

    // Only letter case and spacing: the same reference, nothing to do.
    storeReferences(*store).setReferenceEditMessage(QStringLiteral("alt"));
    EXPECT_TRUE(storeReferences(*store).renameReference(alpha, QStringLiteral("  alpha ")));
    EXPECT_EQ(storeReferences(*store).referenceEditMessage(), std::nullopt);
    // The spelling in the entries stays "Alpha" as well; "  alpha " is not taken over as a new way
    // of writing it.
    EXPECT_TRUE(storeSaving(*store).snapshot() == before);

    // A person of that name is another reference.
    EXPECT_TRUE(storeReferences(*store).renameReference(WorklogReference{ReferenceKind::person, QStringLiteral("Beta")},
                                                        QStringLiteral("Alpha")));
}

TEST_F(ReferencesFixture, RefusedWhileBusyOrWithoutASafetyBackup)
{
    const WorklogSnapshot before = storeSaving(*store).snapshot();
    // Stands for an open interaction. The rename is refused with a message of its own before a
    // backup is attempted.
    storeActivity(*store).setIsInteracting(true);
    EXPECT_FALSE(storeReferences(*store).renameReference(alpha, QStringLiteral("Gamma")));
    EXPECT_EQ(storeReferences(*store).referenceEditMessage(),
              l10n(u"Der Name kann gerade nicht geändert werden. Schließe zuerst die offene Bearbeitung."));
    // Ended again so that the next refusal can come just from the failing backup.
    storeActivity(*store).setIsInteracting(false);

    f.backup->referenceChangeFailure = QStringLiteral("Platte voll");
    EXPECT_FALSE(storeReferences(*store).renameReference(alpha, QStringLiteral("Gamma")));
    // When the backup itself fails, its cause is added to the message; the refusal further down
    // has no such cause and ends with the plain sentence.
    EXPECT_EQ(storeReferences(*store).referenceEditMessage(),
              l10n(u"Die Änderung wurde nicht durchgeführt, weil keine Vorsicherung möglich ist: ") +
                  describe(PersistenceFailure::unavailable(QStringLiteral("Platte voll"))));
    f.backup->referenceChangeFailure.reset();

    // Session-only: the storage failed, so no backup of the current state can be trusted.
    f.persistence->saveFailure = QStringLiteral("schreibgeschützt");
    WorklogDays days = store->allDays();
    days[dayKey(today)].push_back(entry(9, 1000, QStringLiteral("neu")));
    store->setDays(days);
    // The flush attempts the save at once, so the failure is known before the rename is tried; the
    // banner check confirms it.
    storeSaving(*store).flushPersistence();
    ASSERT_TRUE(storeBanners(*store).persistenceErrorMessage());
    // A new snapshot is needed because the added entry is already part of the log in memory.
    const WorklogSnapshot sessionOnly = storeSaving(*store).snapshot();
    EXPECT_FALSE(storeReferences(*store).renameReference(alpha, QStringLiteral("Gamma")));
    EXPECT_EQ(storeReferences(*store).referenceEditMessage(),
              l10n(u"Die Änderung wurde nicht durchgeführt, weil keine Vorsicherung möglich ist."));
    EXPECT_TRUE(storeSaving(*store).snapshot() == sessionOnly);
    // Shows that the added entry did reach the log, so the comparison above was made with the
    // unsaved state and not with the one from the start.
    EXPECT_FALSE(before == sessionOnly);
}

TEST(WorklogStoreReferences, ADemoStoreRenamesWithoutABackup)
{
    StoreFixture f;
    // The second argument makes this a demo store. Its rename goes ahead although no safety backup
    // is taken.
    auto store = f.make(WorklogInitialContent::empty, true);
    store->setDays(alphaDays());
    EXPECT_TRUE(storeReferences(*store).renameReference(alpha, QStringLiteral("Gamma")));
    EXPECT_EQ(titleOf(*store, 3), QStringLiteral("#[Gamma]|"));
    EXPECT_TRUE(f.backup->beforeReferenceChange.empty());
}

TEST_F(ReferencesFixture, TheHistoryFollowsTheNewName)
{
    const Date day = dayKey(today);
    // The first undo step: entry 3, at index 3, gets a longer title that still mentions the old
    // name.
    editDay(*store, day, [](std::vector<TimeBlock>& blocks) { blocks[3].title = QStringLiteral("#[Alpha] fertig"); });
    // The second step has equal snapshots before and after, so it changes no block and serves just
    // to carry the added project key.
    WorklogStoreProbe::recordUndo(*store, {WorklogStoreProbe::undoSnapshot(*store, day)},
                                  {WorklogStoreProbe::undoSnapshot(*store, day)}, {QStringLiteral("#alpha")});

    ASSERT_TRUE(storeReferences(*store).renameReference(alpha, QStringLiteral("Gamma")));
    const std::vector<WorklogUndoAction>& steps = WorklogStoreProbe::undoStack(*store);
    // Still the two steps from above: the rename rewrites the history but adds no step of its own.
    ASSERT_EQ(steps.size(), 2u);
    // The key of the old name is dropped from the step, so undoing it later cannot act on a
    // reference that has since been renamed.
    EXPECT_TRUE(steps[1].addedAIProjectIDs.empty());

    // Two undos: the first takes back the step without block changes, the second the title edit.
    storeUndo(*store).undoLastTimeChange();
    storeUndo(*store).undoLastTimeChange();
    // This title comes from a snapshot taken before the rename. Without the rewriting of the
    // history, the undo would bring "#[Alpha]" back.
    EXPECT_EQ(titleOf(*store, 3), QStringLiteral("#[Gamma]|"));
    storeUndo(*store).redoLastChange();
    EXPECT_EQ(titleOf(*store, 3), QStringLiteral("#[Gamma] fertig|"));
    EXPECT_EQ(titleOf(*store, 1), QStringLiteral("#[Gamma] Planung|mit #[Gamma] und @[Beta]"));
}

TEST_F(ReferencesFixture, ColoursAreKeptOnlyForUsedProjectsAndOnlyChangesAreSaved)
{
    // The words come once the store has written the colour, not while its save is still to come.
    storeReferences(*store).setReferenceColor(ReferenceColorToken::ochre,
                                              WorklogReference{ReferenceKind::project, QStringLiteral("ALPHA")});
    // Set through "ALPHA" and read through "Alpha": the colour belongs to the reference, not to
    // one spelling of it.
    EXPECT_EQ(storeReferences(*store).referenceColor(alpha), ReferenceColorToken::ochre);
    EXPECT_EQ(storeReferences(*store).referenceEditMessage(), l10n(u"Farbe gespeichert."));
    // No save is waiting, since a colour is written at once, unlike a rename, which leaves its
    // save to the debounce.
    EXPECT_EQ(f.scheduler.pending(), 0u);
    ASSERT_FALSE(f.persistence->saved.empty());
    EXPECT_EQ(f.persistence->saved.back().referenceStyles, storeReferences(*store).referenceStyles());

    storeReferences(*store).setReferenceEditMessage(std::nullopt);
    // Four calls without effect follow: the colour alpha already has, the removal of a colour beta
    // never had, a colour for a person, and one for a project that no entry mentions. None may
    // leave a message, a waiting save or a stored style.
    storeReferences(*store).setReferenceColor(ReferenceColorToken::ochre, alpha);
    storeReferences(*store).setReferenceColor(std::nullopt, beta);
    storeReferences(*store).setReferenceColor(ReferenceColorToken::moss,
                                              WorklogReference{ReferenceKind::person, QStringLiteral("Beta")});
    storeReferences(*store).setReferenceColor(ReferenceColorToken::moss,
                                              WorklogReference{ReferenceKind::project, QStringLiteral("Unbekannt")});
    EXPECT_EQ(storeReferences(*store).referenceEditMessage(), std::nullopt);
    EXPECT_EQ(f.scheduler.pending(), 0u);
    EXPECT_EQ(storeReferences(*store).referenceStyles().size(), 1u);
    EXPECT_EQ(storeReferences(*store).referenceColor(WorklogReference{ReferenceKind::person, QStringLiteral("Beta")}),
              std::nullopt);

    // An empty colour removes the stored style altogether, and that counts as a change that is
    // saved and reported.
    storeReferences(*store).setReferenceColor(std::nullopt, alpha);
    EXPECT_TRUE(storeReferences(*store).referenceStyles().empty());
    EXPECT_EQ(storeReferences(*store).referenceEditMessage(), l10n(u"Farbe gespeichert."));

    // A save that fails says nothing of saving; the storage banner has the word.
    storeReferences(*store).setReferenceEditMessage(std::nullopt);
    f.persistence->saveFailure = QStringLiteral("disk full");
    storeReferences(*store).setReferenceColor(ReferenceColorToken::clay, alpha);
    // The colour stays in memory although it could not be written; just the confirmation is
    // withheld.
    EXPECT_EQ(storeReferences(*store).referenceColor(alpha), ReferenceColorToken::clay);
    EXPECT_TRUE(storeBanners(*store).persistenceErrorMessage());
    EXPECT_EQ(storeReferences(*store).referenceEditMessage(), std::nullopt);
}

TEST_F(ReferencesFixture, AHandSetRoleSurvivesUndoingTheAIApplyThatAddedIt)
{
    const Date day = dayKey(today);
    StatisticsConfiguration tagged;
    // The role is in place before the step below is recorded, just as if applying the AI's
    // proposal had added it.
    tagged.projectTagIDs = {QStringLiteral("#alpha")};
    storeStatistics(*store).setStatisticsConfiguration(tagged);
    // Equal snapshots again, so undoing this step would do nothing but take back the role of
    // "#alpha".
    WorklogStoreProbe::recordUndo(*store, {WorklogStoreProbe::undoSnapshot(*store, day)},
                                  {WorklogStoreProbe::undoSnapshot(*store, day)}, {QStringLiteral("#alpha")});

    // Setting the role by hand makes it the user's own, even though its value was already true.
    // The undo below may then no longer remove it.
    storeReferences(*store).setStatisticsRole(alpha, true, true);
    // No entry mentions this project, so the call must leave no key in either set.
    storeReferences(*store).setStatisticsRole(WorklogReference{ReferenceKind::project, QStringLiteral("Unbekannt")},
                                              true, true);
    storeUndo(*store).undoLastTimeChange();
    EXPECT_EQ(storeStatistics(*store).statisticsConfiguration().projectTagIDs,
              std::set<QString>{QStringLiteral("#alpha")});
    EXPECT_EQ(storeStatistics(*store).statisticsConfiguration().meetingTagIDs,
              std::set<QString>{QStringLiteral("#alpha")});

    // An absent flag leaves its role alone; a data operation ignores the call.
    storeReferences(*store).setStatisticsRole(alpha, std::nullopt, false);
    EXPECT_EQ(storeStatistics(*store).statisticsConfiguration().projectTagIDs,
              std::set<QString>{QStringLiteral("#alpha")});
    EXPECT_TRUE(storeStatistics(*store).statisticsConfiguration().meetingTagIDs.empty());
    // While a data operation is active the role stays unchanged, even though the call asks to
    // remove it.
    storeDataOperations(*store).setDataOperationActive(true);
    storeReferences(*store).setStatisticsRole(alpha, false, std::nullopt);
    EXPECT_EQ(storeStatistics(*store).statisticsConfiguration().projectTagIDs,
              std::set<QString>{QStringLiteral("#alpha")});
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
