/*
 * Checks that the reference index and the slot for block references fit the store's current days:
 * both are kept while the days stay equal and replaced once they change through an edit or its
 * undo. `suggested` compares the kept index with a freshly built one on each call, so a lookup of
 * names tests the content as well. The fixture supplies two days with project mentions and flushes
 * the saves of its setup.
 */
#include "store/WorklogStore.h"
#include "store/WorklogStoreBlockEdits.h"
#include "store/WorklogStoreReferences.h"
#include "store/WorklogStoreSaving.h"
#include "store/WorklogStoreSelection.h"
#include "store/WorklogStoreUndo.h"

#include "store/StoreTestSupport.h"

#include "domain/references/BlockReferences.h"
#include "domain/references/ReferenceIndex.h"
#include "foundation/l10n/AppLocalization.h"

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace test;

TimeBlock titled(int n, std::int64_t start, const QString& title)
{
    TimeBlock b = block(n, start, start + 30);
    b.title = title;
    return b;
}

WorklogDays alphaAndGamma()
{
    // "Gamma" and "Gammastrahl" share a beginning but lie on different days. Removing the first
    // still leaves a match for "gam", which tells a followed edit from an index that is simply
    // empty.
    return {{dayKey(today),
             {titled(1, 480, QStringLiteral("#[Alpha] Planung @[Bea]")), titled(2, 600, QStringLiteral("#[Gamma] Review"))}},
            {dayKey(today.addDays(-3)), {titled(3, 480, QStringLiteral("#[Gammastrahl] alt"))}}};
}

// The project names the store's index suggests for `query`, after checking that the kept index
// is the one a fresh build over the current days gives.
std::vector<QString> suggested(const WorklogStore& store, const QString& query)
{
    const auto index = storeReferences(store).referenceIndex();
    EXPECT_EQ(*index, ReferenceIndex(store.allDays()));
    std::vector<QString> names;
    for (const WorklogReference& r : index->suggestions(ReferenceKind::project, query))
        names.push_back(r.name);
    return names;
}

using Names = std::vector<QString>;

struct ReferenceIndexFixture : ::testing::Test {
    StoreFixture f;
    // Declared after the support fixture it is made from, so it is destroyed first.
    std::unique_ptr<WorklogStore> store = f.make();

    void SetUp() override
    {
        AppLocalization::shared().setLanguage(AppLanguage::de);
        store->setDays(alphaAndGamma());
        storeSaving(*store).flushPersistence();
    }
};

TEST_F(ReferenceIndexFixture, IsBuiltOnceAndKeptWhileTheDaysStayTheSame)
{
    const auto first = storeReferences(*store).referenceIndex();
    storeReferences(*store).setReferenceStyles({{QStringLiteral("#alpha"), ReferenceStyle{ReferenceColorToken::plum}}});
    storeSelection(*store).setSelectedBlockID(numberedId(1));
    // Assigns an equal copy of the days: it is the content that decides whether the index is kept,
    // not the fact of an assignment.
    store->setDays(store->allDays());
    // Compares addresses, not contents; an equal index built a second time would fail here.
    EXPECT_EQ(storeReferences(*store).referenceIndex().get(), first.get());

    editDay(*store, dayKey(today), [](auto& blocks) { blocks.push_back(titled(4, 700, QStringLiteral("#[Delta]"))); });
    const auto second = storeReferences(*store).referenceIndex();
    EXPECT_NE(second.get(), first.get());
    // Whoever still holds the earlier index keeps what it was given.
    EXPECT_EQ(*first, ReferenceIndex(alphaAndGamma()));
    EXPECT_EQ(suggested(*store, QStringLiteral("Del")), Names{QStringLiteral("Delta")});
}

// The statistics fill the slot on their own thread; the store only keeps it for its days.
TEST_F(ReferenceIndexFixture, TheSlotForBlockReferencesIsNewAfterEveryChangeOfTheDays)
{
    const auto first = storeReferences(*store).blockReferences();
    ASSERT_TRUE(first);
    int made = 0;
    const auto make = [&] {
        ++made;
        return std::make_shared<const BlockReferences>();
    };
    const auto value = first->get(make);
    // The second get must return the stored value without calling `make`, so the counter stays at
    // 1.
    EXPECT_EQ(first->get(make), value);
    EXPECT_EQ(made, 1);
    storeSelection(*store).setSelectedBlockID(numberedId(1));
    store->setDays(store->allDays());
    EXPECT_EQ(storeReferences(*store).blockReferences(), first);

    editDay(*store, dayKey(today), [](auto& blocks) { blocks.push_back(titled(4, 700, QStringLiteral("#[Delta]"))); });
    const auto second = storeReferences(*store).blockReferences();
    EXPECT_NE(second, first);
    (void)second->get(make);
    // The new slot starts out empty, so `make` runs a second time.
    EXPECT_EQ(made, 2);
    // An undo changes the days like an edit does, so the slot filled for the edited days may not
    // be handed out again.
    storeUndo(*store).undoLastTimeChange();
    EXPECT_NE(storeReferences(*store).blockReferences(), second);
}

TEST_F(ReferenceIndexFixture, FollowsAnEditItsUndoAndItsRedo)
{
    // The query is in lower case while the names are not, so the match ignores case.
    EXPECT_EQ(suggested(*store, QStringLiteral("gam")), (Names{QStringLiteral("Gamma"), QStringLiteral("Gammastrahl")}));

    storeBlockEdits(*store).removeBlock(numberedId(2));
    EXPECT_EQ(suggested(*store, QStringLiteral("gam")), Names{QStringLiteral("Gammastrahl")});

    storeUndo(*store).undoLastTimeChange();
    EXPECT_EQ(suggested(*store, QStringLiteral("gam")), (Names{QStringLiteral("Gamma"), QStringLiteral("Gammastrahl")}));

    storeUndo(*store).redoLastChange();
    EXPECT_EQ(suggested(*store, QStringLiteral("gam")), Names{QStringLiteral("Gammastrahl")});
}

TEST_F(ReferenceIndexFixture, FollowsARename)
{
    ASSERT_TRUE(storeReferences(*store).renameReference({ReferenceKind::project, QStringLiteral("Alpha")},
                                                        QStringLiteral("Omega")));
    // The old name had a single mention, so after the rename nothing may suggest it any more.
    EXPECT_EQ(suggested(*store, QStringLiteral("alp")), Names{});
    EXPECT_EQ(suggested(*store, QStringLiteral("ome")), Names{QStringLiteral("Omega")});
    // An empty query returns the project names in an order that is not purely alphabetical:
    // Gammastrahl, mentioned three days earlier, comes after Omega.
    EXPECT_EQ(suggested(*store, QString()),
              (Names{QStringLiteral("Gamma"), QStringLiteral("Omega"), QStringLiteral("Gammastrahl")}));
}

TEST(WorklogStoreReferenceIndex, FollowsTheLogLoadedAfterAFailedStart)
{
    AppLocalization::shared().setLanguage(AppLanguage::de);
    StoreFixture f;
    // Set before the store is made, because the store loads its log on creation and has to start
    // without one.
    f.persistence->loadFailure = QStringLiteral("Gesperrt.");
    auto store = f.make();
    EXPECT_EQ(suggested(*store, QString()), Names{});

    f.persistence->loadFailure.reset();
    f.persistence->stored = StoreFixture::storedForm(alphaAndGamma());
    // The retry loads the log that is now available, and the index kept for the empty days has to
    // give way.
    storeSaving(*store).retryPersistence();
    ASSERT_EQ(store->allDays().size(), 2u);
    // "a" also matches inside a name, as in Gamma; Alpha, which begins with it, comes first.
    EXPECT_EQ(suggested(*store, QStringLiteral("a")),
              (Names{QStringLiteral("Alpha"), QStringLiteral("Gamma"), QStringLiteral("Gammastrahl")}));
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
