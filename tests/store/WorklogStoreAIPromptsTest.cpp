/*
 * Checks how a worklog store keeps AI prompt templates and the guards that open windows register
 * before AI changes are given up. Each test builds a store on fakes with `StoreFixture`, drives it
 * through `storeAIPrompts`, and compares what the store now offers with what `FakePersistence`
 * recorded in `saved`. The template tests cover order, replacement by id, the limit, validation
 * and resets that do nothing. The guard tests run the callable from `resolveAIChanges` and also go
 * through `resolveWeekDraft`, which has to respect the same guards.
 */
#include "store/WorklogStore.h"
#include "store/WorklogStoreAIPrompts.h"
#include "store/WorklogStoreSaving.h"
#include "store/WorklogStoreWeekDrafts.h"

#include "StoreTestSupport.h"

#include <QSignalSpy>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace test;

// The name always carries the "Vorlage " prefix and the default text is not blank, so a template
// built here with a short, non-empty id passes the validation that `InvalidTemplatesAreNotStored`
// pins down.
AIPromptTemplate prompt(const QString& id, AIPromptTemplate::Kind kind = AIPromptTemplate::Kind::daily,
                        const QString& text = QStringLiteral("Fasse den Tag zusammen."))
{
    return {id, QStringLiteral("Vorlage ") + id, kind, text};
}

std::vector<QString> ids(const std::vector<AIPromptTemplate>& templates)
{
    std::vector<QString> out;
    for (const AIPromptTemplate& t : templates)
        out.push_back(t.id);
    return out;
}

// What the store last wrote; empty when nothing with templates was written.
std::vector<AIPromptTemplate> writtenPrompts(const StoreFixture& f)
{
    // An absent template field and an empty list both come back as an empty vector. A test that
    // cares about the difference has to look at `aiPromptTemplates` itself.
    return f.persistence->saved.empty() ? std::vector<AIPromptTemplate>{}
                                        : f.persistence->saved.back().aiPromptTemplates.value_or(
                                              std::vector<AIPromptTemplate>{});
}

// A stored template with a built-in's id hides that built-in. The stored list follows the
// untouched built-ins, in the order the templates were saved.
TEST(WorklogStoreAIPrompts, EditedBuiltinsMoveBehindTheUntouchedOnesUntilReset)
{
    StoreFixture f;
    auto store = f.make();
    const std::vector<AIPromptTemplate> builtins = AIPromptTemplate::defaults();
    // The expected order further down is written out by hand for six built-ins, so a changed set
    // should stop the test here.
    ASSERT_EQ(builtins.size(), 6u);
    EXPECT_EQ(storeAIPrompts(*store).availableAIPrompts(), builtins);

    const QString weekly = AIPromptTemplate::builtinID(AIPromptTemplate::Kind::weekly);
    const AIPromptTemplate edited = prompt(weekly, AIPromptTemplate::Kind::weekly);
    const AIPromptTemplate own = prompt(QStringLiteral("own-1"), AIPromptTemplate::Kind::standup);
    // Saved before the edited built-in, so that the order of the two at the end of the list shows
    // saving order.
    storeAIPrompts(*store).saveAIPrompt(own);
    storeAIPrompts(*store).saveAIPrompt(edited);

    const std::vector<AIPromptTemplate> available = storeAIPrompts(*store).availableAIPrompts();
    // Six built-ins less the hidden weekly one, plus two stored templates, give seven entries;
    // weekly moves from its built-in place to the very end.
    const std::vector<QString> expected{QStringLiteral("builtin.daily"),   QStringLiteral("builtin.client"),
                                        QStringLiteral("builtin.standup"), QStringLiteral("builtin.entries"),
                                        QStringLiteral("builtin.revision"), QStringLiteral("own-1"), weekly};
    EXPECT_EQ(ids(available), expected);
    EXPECT_EQ(available.back(), edited);
    // Saved at once, without waiting for the debounce.
    EXPECT_EQ(writtenPrompts(f), (std::vector<AIPromptTemplate>{own, edited}));
    EXPECT_EQ(f.scheduler.pending(), 0u);

    // Resetting drops the stored copy, so the built-in shows again in its original place rather
    // than at the end, and `own` follows all six.
    storeAIPrompts(*store).resetAIPrompt(weekly);
    std::vector<AIPromptTemplate> restored = builtins;
    restored.push_back(own);
    EXPECT_EQ(storeAIPrompts(*store).availableAIPrompts(), restored);
    EXPECT_EQ(writtenPrompts(f), std::vector<AIPromptTemplate>{own});

    // No built-in stands behind this id, so the same call amounts to deleting the template.
    storeAIPrompts(*store).resetAIPrompt(QStringLiteral("own-1"));
    EXPECT_EQ(storeAIPrompts(*store).availableAIPrompts(), builtins);
    EXPECT_TRUE(f.persistence->saved.back() == storeSaving(*store).snapshot());
    // With the last stored template gone the field is written as absent, not as an empty list.
    EXPECT_FALSE(f.persistence->saved.back().aiPromptTemplates.has_value());
}

// The limit counts stored templates and is checked only for an id that is not stored yet; a known
// id can be saved even when the list is full.
TEST(WorklogStoreAIPrompts, SavingReplacesByIdAndTheLimitStopsOnlyNewTemplates)
{
    StoreFixture f;
    auto store = f.make();
    std::vector<AIPromptTemplate> full;
    for (std::size_t i = 0; i < WorklogStoreAIPrompts::maxStoredAIPrompts; ++i)
        full.push_back(prompt(QStringLiteral("own-%1").arg(i)));
    // Two stored copies of one id, as an older log may hold: saving leaves exactly one.
    full[3] = full[1];
    // The setter keeps the list as given, duplicate included. The writes are counted afterwards,
    // so the checks below see only what `saveAIPrompt` causes.
    storeAIPrompts(*store).setAIPromptTemplates(full);
    const std::size_t writes = f.persistence->saved.size();

    QSignalSpy spy(store.get(), &WorklogStore::changed);
    // A new id on a full list is refused quietly: no exception, no announcement and no write.
    storeAIPrompts(*store).saveAIPrompt(prompt(QStringLiteral("one-too-many")));
    EXPECT_EQ(storeAIPrompts(*store).aiPromptTemplates(), full);
    EXPECT_EQ(count(spy, WorklogStoreProperty::aiPromptTemplates), 0);
    EXPECT_EQ(f.persistence->saved.size(), writes);

    const AIPromptTemplate replacement =
        prompt(QStringLiteral("own-1"), AIPromptTemplate::Kind::client, QStringLiteral("Neu"));
    storeAIPrompts(*store).saveAIPrompt(replacement);
    const std::vector<AIPromptTemplate>& after = storeAIPrompts(*store).aiPromptTemplates();
    // Both copies of own-1, at positions 1 and 3, are removed and one replacement is appended: the
    // maximum less two plus one is one below the maximum.
    ASSERT_EQ(after.size(), WorklogStoreAIPrompts::maxStoredAIPrompts - 1);
    EXPECT_EQ(after.back(), replacement);
    EXPECT_EQ(std::count_if(after.begin(), after.end(),
                            [](const AIPromptTemplate& t) { return t.id == QStringLiteral("own-1"); }),
              1);
    EXPECT_EQ(after.front().id, QStringLiteral("own-0"));
    // The remaining templates keep their relative order, so own-2 moves up from position 2 to 1.
    EXPECT_EQ(after[1].id, QStringLiteral("own-2"));
    EXPECT_EQ(writtenPrompts(f), after);
    // The spy has been listening since before the refused save, so this one announcement belongs
    // to the replacement alone.
    EXPECT_EQ(count(spy, WorklogStoreProperty::aiPromptTemplates), 1);
}

TEST(WorklogStoreAIPrompts, InvalidTemplatesAreNotStored)
{
    // The prompt length is pinned from both sides: 12,000 characters are stored, 12,001 are not.
    // The rows for id and name show only that 101 and 121 characters are too many. Blank means
    // nothing but whitespace, line breaks and tabs included.
    const struct {
        const char* what;
        AIPromptTemplate value;
        bool stored;
    } rows[] = {
        {"blank name", {QStringLiteral("a"), QStringLiteral(" \n\t "), AIPromptTemplate::Kind::daily, QStringLiteral("P")}, false},
        {"blank prompt", {QStringLiteral("a"), QStringLiteral("N"), AIPromptTemplate::Kind::daily, QStringLiteral("\n  ")}, false},
        {"empty id", {QString(), QStringLiteral("N"), AIPromptTemplate::Kind::daily, QStringLiteral("P")}, false},
        {"id of 101", {QString(101, u'i'), QStringLiteral("N"), AIPromptTemplate::Kind::daily, QStringLiteral("P")}, false},
        {"name of 121", {QStringLiteral("a"), QString(121, u'n'), AIPromptTemplate::Kind::daily, QStringLiteral("P")}, false},
        {"prompt of 12,001", {QStringLiteral("a"), QStringLiteral("N"), AIPromptTemplate::Kind::daily, QString(12001, u'p')}, false},
        {"prompt of 12,000", {QStringLiteral("a"), QStringLiteral("N"), AIPromptTemplate::Kind::daily, QString(12000, u'p')}, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // A fresh store for each row, because the rows share the id "a" and the expected size of 0
        // or 1 counts from an empty list.
        StoreFixture f;
        auto store = f.make();
        const std::size_t writes = f.persistence->saved.size();

        storeAIPrompts(*store).saveAIPrompt(row.value);

        EXPECT_EQ(storeAIPrompts(*store).aiPromptTemplates().size(), row.stored ? 1u : 0u);
        EXPECT_EQ(f.persistence->saved.size(), writes + (row.stored ? 1u : 0u));
    }
}

TEST(WorklogStoreAIPrompts, ResettingAnUnknownIdChangesAndWritesNothing)
{
    StoreFixture f;
    auto store = f.make();
    storeAIPrompts(*store).saveAIPrompt(prompt(QStringLiteral("own-1")));
    const std::size_t writes = f.persistence->saved.size();
    QSignalSpy spy(store.get(), &WorklogStore::changed);

    // The id names a real built-in, but no edit of it is stored, so there is nothing to remove.
    storeAIPrompts(*store).resetAIPrompt(QStringLiteral("builtin.daily"));

    EXPECT_EQ(ids(storeAIPrompts(*store).aiPromptTemplates()), std::vector<QString>{QStringLiteral("own-1")});
    EXPECT_EQ(count(spy, WorklogStoreProperty::aiPromptTemplates), 0);
    EXPECT_EQ(f.persistence->saved.size(), writes);
}

TEST(WorklogStoreAIPrompts, EachWindowKeepsItsOwnGuardUntilItCloses)
{
    StoreFixture f;
    auto store = f.make();
    // Only the addresses of these variables matter, as keys for the windows; that both hold 0
    // shows that the value plays no part.
    const int entryWindow = 0;
    const int reportWindow = 0;
    bool entryLets = true;
    int entryAsked = 0;
    int reportAsked = 0;
    storeAIPrompts(*store).registerAIChangesGuard(&entryWindow, [&] {
        ++entryAsked;
        return entryLets;
    });
    storeAIPrompts(*store).registerAIChangesGuard(&reportWindow, [&] {
        ++reportAsked;
        return true;
    });
    // Registering again replaces that window's guard rather than adding a second one.
    storeAIPrompts(*store).registerAIChangesGuard(&reportWindow, [&] {
        ++reportAsked;
        return true;
    });

    // The result is itself a callable, empty when no guard is registered, so it is tested before
    // the next line runs it with the second pair of parentheses.
    ASSERT_TRUE(storeAIPrompts(*store).resolveAIChanges());
    EXPECT_TRUE(storeAIPrompts(*store).resolveAIChanges()());
    EXPECT_EQ(entryAsked, 1);
    // One, not two, although the report window registered twice.
    EXPECT_EQ(reportAsked, 1);

    // The entry window holds changes the user keeps: drafts are not resolved.
    entryLets = false;
    EXPECT_FALSE(storeWeekDrafts(*store).resolveWeekDraft());

    // The report window closes (twice, and a window that never registered closes too): the
    // entry window's guard still stands.
    storeAIPrompts(*store).unregisterAIChangesGuard(&reportWindow);
    storeAIPrompts(*store).unregisterAIChangesGuard(&reportWindow);
    const int otherWindow = 0;
    storeAIPrompts(*store).unregisterAIChangesGuard(&otherWindow);
    ASSERT_TRUE(storeAIPrompts(*store).resolveAIChanges());
    // Earlier rounds may have asked the report guard, so the count starts over to show that the
    // closed window is no longer reached.
    reportAsked = 0;
    EXPECT_FALSE(storeAIPrompts(*store).resolveAIChanges()());
    EXPECT_EQ(reportAsked, 0);
    EXPECT_FALSE(storeWeekDrafts(*store).resolveWeekDraft());

    storeAIPrompts(*store).unregisterAIChangesGuard(&entryWindow);
    // With the last guard gone the callable is empty, and the week draft resolves without asking.
    EXPECT_FALSE(storeAIPrompts(*store).resolveAIChanges());
    EXPECT_TRUE(storeWeekDrafts(*store).resolveWeekDraft());
}

// Guards may change the registrations while they are being run, so a run has to check that a
// window is still registered before asking it.
TEST(WorklogStoreAIPrompts, AWindowClosedByAnotherGuardIsNotAsked)
{
    StoreFixture f;
    auto store = f.make();
    const int first = 0;
    const int second = 0;
    bool secondAsked = false;
    storeAIPrompts(*store).registerAIChangesGuard(&first, [&] {
        // This depends on guards being asked in the order they registered; otherwise `second`
        // would be asked before it could be removed.
        storeAIPrompts(*store).unregisterAIChangesGuard(&second);
        return true;
    });
    // Refuses on purpose: if it were asked after all, the overall result would turn false as well.
    storeAIPrompts(*store).registerAIChangesGuard(&second, [&] {
        secondAsked = true;
        return false;
    });

    EXPECT_TRUE(storeAIPrompts(*store).resolveAIChanges()());
    EXPECT_FALSE(secondAsked);
    // Only `second` was removed, so the guard of `first` still makes the callable non-empty.
    EXPECT_TRUE(storeAIPrompts(*store).resolveAIChanges());
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
