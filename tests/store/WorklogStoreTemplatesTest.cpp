/*
 * Exercises adding, renaming, resizing and removing the quick templates of a store, and the saves
 * that follow. The tests call the template methods on a fresh store, read the list back from
 * memory, then let the debounced save run and compare what reached the fake persistence. The
 * fixture's scheduler links the two: a change only plans a save, so its pending count tells a
 * refused call from an accepted one. Advancing the scheduler uses up the planned save, which
 * matters when a later step counts pending work again.
 */
#include "store/WorklogStore.h"
#include "store/WorklogStoreBanners.h"
#include "store/WorklogStoreBlockEdits.h"
#include "store/WorklogStoreSaving.h"
#include "store/WorklogStoreSheets.h"
#include "store/WorklogStoreTemplates.h"

#include "StoreTestSupport.h"

#include "domain/models/WorklogBounds.h"
#include "foundation/l10n/AppLocalization.h"

#include <QSet>
#include <QSignalSpy>

#include <limits>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace test;

// The template strip's state after a debounced save has run: what the store wrote.
std::vector<QuickTemplate> savedTemplates(StoreFixture& f)
{
    // Time here moves only when the scheduler is advanced, so the save planned by the last edit
    // runs inside this call. If nothing was written, the result is an empty list, which a
    // comparison with a filled list then reports.
    f.scheduler.advance(WorklogStoreSaving::saveDebounce);
    return f.persistence->saved.empty() ? std::vector<QuickTemplate>{} : f.persistence->saved.back().quickTemplates;
}

// Text pasted beyond the bounds, in an entry or a template, is cut and the banner says so in the
// interface language.
TEST(WorklogStoreTemplates, EnteredTextBeyondTheBoundsIsCutAndSaidSo)
{
    // 1500 characters exceed the 1000 a title may hold, and the 150000 of the note below exceed
    // its 100000. The first 1000 characters must survive, so the cut is made at the end.
    const QString pasted(1500, u'p');
    const QString cut = pasted.first(WorklogBounds::titleLength);
    const struct {
        const char* name;
        std::function<QString(WorklogStore&)> enter;
    } paths[] = {
        {"an entry's title and note",
         [&](WorklogStore& store) {
             TimeBlock b = block(1, 540, 600);
             b.title = pasted;
             b.note = QString(150000, u'n');
             storeBlockEdits(store).setBlocks({b});
             const TimeBlock stored = storeBlockEdits(store).blocks().back();
             EXPECT_EQ(stored.note.size(), WorklogBounds::noteLength);
             return stored.title;
         }},
        {"a new template",
         [&](WorklogStore& store) {
             storeTemplates(store).addTemplate(pasted, 30);
             return storeTemplates(store).quickTemplates().back().title;
         }},
        {"a template renamed",
         [&](WorklogStore& store) {
             storeTemplates(store).updateTemplate(storeTemplates(store).quickTemplates().front().id, pasted,
                                                  std::nullopt);
             return storeTemplates(store).quickTemplates().front().title;
         }},
    };
    // A set keeps equal sentences once, so a language that falls back to the words of another
    // makes the final count too small.
    QSet<QString> words;
    for (const AppLanguage language : allAppLanguages) {
        ScopedLanguage scoped(language);
        // The limits are written out as 1000 and 100000 instead of taken from WorklogBounds, so a
        // changed bound or a digit separator in the banner fails here.
        const QString word = l10n(u"Text gekürzt: Ein Titel fasst bis zu %@ Zeichen, eine Notiz bis zu %@.",
                                  {QStringLiteral("1000"), QStringLiteral("100000")});
        words.insert(word);
        for (const auto& path : paths) {
            SCOPED_TRACE(path.name);
            StoreFixture f;
            auto store = f.make();
            EXPECT_EQ(path.enter(*store), cut);
            EXPECT_EQ(storeBanners(*store).statusMessage(), word);
        }
    }
    // Each language has its own words for it.
    EXPECT_EQ(words.size(), qsizetype(allAppLanguages.size()));
}

TEST(WorklogStoreTemplates, AddingTrimsTheTitleNormalisesTheDurationAndAppends)
{
    // Durations go to the nearest multiple of 5 and stay within 5 to 240: 7 becomes 5, 8 becomes
    // 10, and 243 would round to 245 but stops at 240. The two ends of the 64-bit range must reach
    // the same bounds, which rounding before limiting could miss by overflowing.
    const struct {
        std::int64_t given;
        std::int64_t stored;
    } durations[] = {{0, 5}, {2, 5}, {-10, 5}, {7, 5}, {8, 10}, {30, 30}, {238, 240}, {242, 240}, {243, 240},
                     {std::numeric_limits<std::int64_t>::min(), 5}, {std::numeric_limits<std::int64_t>::max(), 240}};
    for (const auto& row : durations) {
        SCOPED_TRACE(row.given);
        StoreFixture f;
        auto store = f.make();
        storeSheets(*store).setTemplateFormOpen(true);
        // This has to be a copy, since adding changes the store's own list; the list read after
        // the call can be a reference.
        const std::vector<QuickTemplate> before = storeTemplates(*store).quickTemplates();

        storeTemplates(*store).addTemplate(QStringLiteral(" \n Review\t"), row.given);

        const std::vector<QuickTemplate>& after = storeTemplates(*store).quickTemplates();
        ASSERT_EQ(after.size(), before.size() + 1);
        // The three-iterator form of std::equal reads as many elements from the second range as
        // the first holds, so the size assertion above must come first.
        EXPECT_TRUE(std::equal(before.begin(), before.end(), after.begin()));
        EXPECT_EQ(after.back().title, QStringLiteral("Review"));
        EXPECT_EQ(after.back().duration, row.stored);
        EXPECT_FALSE(after.back().id.isNull());
        EXPECT_FALSE(storeSheets(*store).templateFormOpen());
        EXPECT_EQ(savedTemplates(f), after);
    }
}

TEST(WorklogStoreTemplates, ABlankTitleAddsNothingAndKeepsTheFormOpen)
{
    StoreFixture f;
    auto store = f.make();
    storeSheets(*store).setTemplateFormOpen(true);
    const std::vector<QuickTemplate> before = storeTemplates(*store).quickTemplates();

    // The no-break space U+00A0 is in the text because trimming only ASCII blanks would leave it
    // behind as a title.
    storeTemplates(*store).addTemplate(QStringLiteral("  \u00A0\n"), 30);

    EXPECT_EQ(storeTemplates(*store).quickTemplates(), before);
    EXPECT_TRUE(storeSheets(*store).templateFormOpen());
    // A refused title plans no save, so nothing is waiting in the scheduler.
    EXPECT_EQ(f.scheduler.pending(), 0u);
}

TEST(WorklogStoreTemplates, RemovingDropsEveryTemplateWithTheIdAndAlwaysNotifiesAndSaves)
{
    StoreFixture f;
    auto store = f.make();
    const QuickTemplate twin{numberedId(7), QStringLiteral("Twin"), 20};
    std::vector<QuickTemplate> templates = storeTemplates(*store).quickTemplates();
    // One twin goes to the second place and one to the end, so a removal that stopped at the first
    // match would leave the other. Equality with the defaults afterwards also shows that the
    // remaining order is kept.
    templates.insert(templates.begin() + 1, twin);
    templates.push_back(twin);
    storeTemplates(*store).setQuickTemplates(templates);
    const std::vector<QuickTemplate> defaults = WorklogStore::defaultTemplates();

    storeTemplates(*store).removeTemplate(numberedId(7));
    EXPECT_EQ(storeTemplates(*store).quickTemplates(), defaults);
    // Reading the saved list also runs the planned save. The single pending task counted at the
    // end therefore belongs to the second removal.
    EXPECT_EQ(savedTemplates(f), defaults);

    // Nothing matched: observers still hear of it and a save is still planned.
    QSignalSpy spy(store.get(), &WorklogStore::changed);
    storeTemplates(*store).removeTemplate(numberedId(99));
    EXPECT_EQ(storeTemplates(*store).quickTemplates(), defaults);
    EXPECT_EQ(count(spy, WorklogStoreProperty::quickTemplates), 1);
    EXPECT_EQ(f.scheduler.pending(), 1u);
}

TEST(WorklogStoreTemplates, UpdatingChangesTheFirstTemplateWithTheId)
{
    StoreFixture f;
    auto store = f.make();
    const QuickTemplate first{numberedId(1), QStringLiteral("First"), 20};
    const QuickTemplate second{numberedId(1), QStringLiteral("Second"), 45};
    storeTemplates(*store).setQuickTemplates({first, second});

    // 62 minutes round down to 60 and the blanks around the title go. The second template shares
    // the id and must stay as it was.
    storeTemplates(*store).updateTemplate(numberedId(1), QStringLiteral("  Renamed "), 62);
    EXPECT_EQ(storeTemplates(*store).quickTemplates(),
              (std::vector<QuickTemplate>{{numberedId(1), QStringLiteral("Renamed"), 60}, second}));

    // A missing title means keep the present one, so only the duration changes, from 60 to the
    // minimum of 5.
    storeTemplates(*store).updateTemplate(numberedId(1), std::nullopt, 3);
    EXPECT_EQ(storeTemplates(*store).quickTemplates().front().duration, 5);
    EXPECT_EQ(storeTemplates(*store).quickTemplates().front().title, QStringLiteral("Renamed"));
    EXPECT_EQ(savedTemplates(f), storeTemplates(*store).quickTemplates());
}

TEST(WorklogStoreTemplates, UpdatingRefusesABlankTitleAndAnUnknownIdButSavesAnEmptyEdit)
{
    StoreFixture f;
    auto store = f.make();
    const QuickTemplate only{numberedId(1), QStringLiteral("Only"), 20};
    storeTemplates(*store).setQuickTemplates({only});

    // The duration of a call with a blank title is not applied either.
    storeTemplates(*store).updateTemplate(numberedId(1), QStringLiteral(" \t"), 60);
    storeTemplates(*store).updateTemplate(numberedId(2), QStringLiteral("Other"), 60);
    EXPECT_EQ(storeTemplates(*store).quickTemplates(), std::vector<QuickTemplate>{only});
    // The count is still zero after setQuickTemplates as well, so replacing the list directly
    // plans no save; only the edit below does.
    EXPECT_EQ(f.scheduler.pending(), 0u);

    // Both values are absent but the id matches. The call counts as an accepted edit and plans a
    // save although the list stays equal.
    storeTemplates(*store).updateTemplate(numberedId(1), std::nullopt, std::nullopt);
    EXPECT_EQ(storeTemplates(*store).quickTemplates(), std::vector<QuickTemplate>{only});
    EXPECT_EQ(f.scheduler.pending(), 1u);
}

} // namespace
} // namespace kavel
