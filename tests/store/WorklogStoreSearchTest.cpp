#include "store/WorklogStore.h"
#include "store/WorklogStoreSearch.h"
#include "store/WorklogStoreSheets.h"
#include "store/WorklogStoreUndo.h"

#include "StoreTestSupport.h"

#include "domain/references/ReferenceCodec.h"
#include "foundation/core/Unicode.h"
#include "store/WorklogSearchIndex.h"
#include "store/WorklogSearchScope.h"

#include <QRegularExpression>

#include <algorithm>
#include <random>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace test;

TimeBlock titled(int n, const QString& title, const QString& note = {}, BlockKind kind = BlockKind::logged)
{
    TimeBlock b = block(n, 540 + n, 600 + n, kind);
    b.title = title;
    b.note = note;
    return b;
}

std::vector<QUuid> ids(const WorklogSearchResults& results)
{
    std::vector<QUuid> out;
    for (const WorklogSearchResult& r : results)
        out.push_back(r.block.id);
    return out;
}

std::vector<QUuid> numbered(std::initializer_list<int> numbers)
{
    std::vector<QUuid> out;
    for (int n : numbers)
        out.push_back(numberedId(n));
    return out;
}

TEST(WorklogStoreSearch, EveryWordMustBeContainedIgnoringCaseDiacriticsAndMarkup)
{
    StoreFixture f;
    auto store = f.make();
    store->setDays(
        {{dayKey(today),
          {titled(1, QStringLiteral("Angebot prüfen"), QStringLiteral("Für ALPHA")),
           titled(2, QStringLiteral("Angebot schreiben")), titled(3, QStringLiteral("#[Kunde Nord] Workshop")),
           titled(4, QStringLiteral("Café"), QStringLiteral("Straße")),
           titled(5, QStringLiteral("Review"), QStringLiteral("@[Ana] zugeschaltet"))}}});

    struct Row {
        const char* query;
        std::vector<QUuid> expected;
    };
    const Row rows[] = {
        {"  alpha \t ANGEBOT  ", numbered({1})}, // title and note together, any order and case
        {"angebot", numbered({1, 2})},
        {"angebot fehlt", {}},          // one word missing is no hit
        {"prufen", numbered({1})},      // diacritics ignored in the text ...
        {"CAFÉ", numbered({4})},        // ... and in the query
        {"strasse", numbered({4})},     // full case folding
        {"#kunde nord", numbered({3})}, // a reference reads as marker and name
        {"[kunde", {}},                 // its brackets are not part of the text
        {"@ana", numbered({5})},
        {"", numbered({1, 2, 3, 4, 5})}, // blank queries match everything
        {" \n ", numbered({1, 2, 3, 4, 5})},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.query);
        EXPECT_EQ(ids(storeSearch(*store).search(QString::fromUtf8(row.query), WorklogSearchScope::allTime,
                                                 std::nullopt, f.clock)),
                  row.expected);
    }
}

TEST(WorklogStoreSearch, ResultsRunFromTheLatestDayAndInBlockOrderWithinADay)
{
    StoreFixture f;
    auto store = f.make();
    // Stored out of order on purpose: the result's order must not depend on how a day was stored.
    TimeBlock late = block(1, 600, 660);
    TimeBlock sameTimesHigherId = block(3, 540, 600);
    TimeBlock sameTimesLowerId = block(2, 540, 600);
    TimeBlock shorter = block(4, 540, 570);
    store->setDays({{dayKey(today.addDays(-1)), {block(5, 480, 490)}},
                    {dayKey(today), {late, sameTimesHigherId, sameTimesLowerId, shorter}},
                    {dayKey(today.addDays(-30)), {block(6, 0, 10)}}});

    const auto results =
        storeSearch(*store).search(QStringLiteral("block"), WorklogSearchScope::allTime, std::nullopt, f.clock);
    EXPECT_EQ(ids(results), numbered({4, 2, 3, 1, 5, 6}));
    ASSERT_EQ(results.size(), 6);
    EXPECT_EQ(results[0].day, dayKey(today));
    EXPECT_EQ(results[4].day, dayKey(today.addDays(-1)));
}

TEST(WorklogStoreSearch, ScopesCoverTheDayOrTheMondayToSundayWeekOfNow)
{
    StoreFixture f;
    auto store = f.make();
    // 29 March 2026 is a Sunday, and the day Berlin loses an hour.
    const QDate sunday(2026, 3, 29);
    store->setDays({{dayKey(sunday.addDays(-7)), {block(1, 540, 600)}}, // previous Sunday
                    {dayKey(sunday.addDays(-6)), {block(2, 540, 600)}}, // Monday of the week
                    {dayKey(sunday.addDays(-1)), {block(3, 540, 600)}},
                    {dayKey(sunday), {block(4, 0, 10), block(5, 1430, 1440)}},
                    {dayKey(sunday.addDays(1)), {block(6, 0, 10)}}}); // next Monday

    const Date now = at(sunday, 23, 30);
    EXPECT_EQ(ids(storeSearch(*store).search({}, WorklogSearchScope::thisWeek, std::nullopt, now)),
              numbered({4, 5, 3, 2}));
    EXPECT_EQ(ids(storeSearch(*store).search({}, WorklogSearchScope::today, std::nullopt, now)), numbered({4, 5}));
    EXPECT_EQ(ids(storeSearch(*store).search({}, WorklogSearchScope::allTime, std::nullopt, now)),
              numbered({6, 4, 5, 3, 2, 1}));
    // The same scope at another day is another question, not a cache hit.
    EXPECT_EQ(ids(storeSearch(*store).search({}, WorklogSearchScope::today, std::nullopt, at(sunday.addDays(1), 8))),
              numbered({6}));
}

TEST(WorklogStoreSearch, KindAndReferenceFiltersNarrowTheResult)
{
    StoreFixture f;
    auto store = f.make();
    TimeBlock copy = calendarCopy(3, 600, 660);
    copy.title = QStringLiteral("Termin #[Alpha]");
    store->setDays(
        {{dayKey(today),
          {titled(1, QStringLiteral("Planung"), QStringLiteral("für #[ alpha ]"), BlockKind::planned),
           titled(2, QStringLiteral("#[Beta] Arbeit")), copy, titled(4, QStringLiteral("Alpha ohne Verweis"))}}});

    const auto search = [&](std::optional<BlockKind> kind) {
        return ids(storeSearch(*store).search({}, WorklogSearchScope::allTime, kind, f.clock));
    };
    EXPECT_EQ(search(BlockKind::planned), numbered({1}));
    EXPECT_EQ(search(std::nullopt), numbered({1, 2, 4, 3}));

    // The filter matches by identity (spacing and case aside), in the title or the note.
    storeSearch(*store).setReferenceFilter(WorklogReference{ReferenceKind::project, QStringLiteral("ALPHA")});
    EXPECT_EQ(search(std::nullopt), numbered({1, 3}));
    EXPECT_EQ(search(BlockKind::calendar), numbered({3}));

    storeSheets(*store).setSearchPresented(true);
    storeSheets(*store).setSearchPresented(false);
    EXPECT_FALSE(storeSearch(*store).referenceFilter());
    EXPECT_EQ(search(std::nullopt), numbered({1, 2, 4, 3}));
}

TEST(WorklogStoreSearch, AChangeOfTheLogIsSeenByTheNextSearch)
{
    StoreFixture f;
    auto store = f.make();
    store->setDays({{dayKey(today), {titled(1, QStringLiteral("Review"))}}});
    EXPECT_EQ(
        ids(storeSearch(*store).search(QStringLiteral("review"), WorklogSearchScope::allTime, std::nullopt, f.clock)),
        numbered({1}));
    EXPECT_EQ(
        ids(storeSearch(*store).search(QStringLiteral("review "), WorklogSearchScope::allTime, std::nullopt, f.clock)),
        numbered({1}));

    // An added block, and a renamed one, are found by the same question.
    editDay(*store, dayKey(today),
            [](std::vector<TimeBlock>& blocks) { blocks.push_back(titled(2, QStringLiteral("Code review"))); });
    EXPECT_EQ(
        ids(storeSearch(*store).search(QStringLiteral("review"), WorklogSearchScope::allTime, std::nullopt, f.clock)),
        numbered({1, 2}));
    editDay(*store, dayKey(today), [](std::vector<TimeBlock>& blocks) { blocks[0].title = QStringLiteral("Pause"); });
    EXPECT_EQ(
        ids(storeSearch(*store).search(QStringLiteral("review"), WorklogSearchScope::allTime, std::nullopt, f.clock)),
        numbered({2}));

    // So is a change that undo brings back.
    storeUndo(*store).undoLastTimeChange();
    EXPECT_EQ(
        ids(storeSearch(*store).search(QStringLiteral("review"), WorklogSearchScope::allTime, std::nullopt, f.clock)),
        numbered({1, 2}));
}

TEST(WorklogStoreSearch, BlocksOfManyDaysWithTheSameIdsAreEachMatchedByTheirOwnText)
{
    StoreFixture f;
    auto store = f.make();
    WorklogDays days;
    qsizetype expected = 0;
    for (int d = 0; d < 400; ++d) {
        std::vector<TimeBlock>& blocks = days[dayKey(today.addDays(-d))];
        for (int n = 0; n < 4; ++n) {
            const bool hit = (d + n) % 3 == 0;
            expected += hit ? 1 : 0;
            blocks.push_back(titled(n, hit ? QStringLiteral("Café #[Nord]") : QStringLiteral("Tee"),
                                    QStringLiteral("Tag %1").arg(d)));
        }
    }
    store->setDays(days);
    EXPECT_EQ(storeSearch(*store)
                  .search(QStringLiteral("CAFE nord"), WorklogSearchScope::allTime, std::nullopt, f.clock)
                  .size(),
              expected);
    // A renamed block is matched by its new text, on its own day only.
    editDay(*store, dayKey(today),
            [](std::vector<TimeBlock>& blocks) { blocks[1].title = QStringLiteral("Café Nord"); });
    EXPECT_EQ(storeSearch(*store)
                  .search(QStringLiteral("cafe #nord"), WorklogSearchScope::allTime, std::nullopt, f.clock)
                  .size(),
              expected);
    EXPECT_EQ(storeSearch(*store)
                  .search(QStringLiteral("cafe nord"), WorklogSearchScope::today, std::nullopt, f.clock)
                  .size(),
              3);
}

// What the search must answer, read straight from the store's days: every word folded and
// contained in the folded plain title and note, later days first, each day in block order.
std::vector<QUuid> expectedHits(const WorklogStore& store, const QString& query, std::optional<BlockKind> kind)
{
    QStringList terms;
    for (const QString& word : query.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        terms.append(unicode::stripDiacriticsAndFold(word));
    std::vector<QUuid> out;
    for (auto day = store.allDays().rbegin(); day != store.allDays().rend(); ++day) {
        std::vector<TimeBlock> blocks = day->second;
        std::sort(blocks.begin(), blocks.end(), blockOrderLess);
        for (const TimeBlock& b : blocks) {
            const QString plain = ReferenceCodec::plainText(b.title) + u'\n' + ReferenceCodec::plainText(b.note);
            const QString text = unicode::stripDiacriticsAndFold(plain);
            const std::vector<WorklogReference> references = ReferenceCodec::references(QString(b.title + u'\n' + b.note));
            if ((!kind || b.kind == *kind) &&
                std::all_of(terms.begin(), terms.end(), [&](const QString& t) { return text.contains(t); }) &&
                (!storeSearch(store).referenceFilter() ||
                 std::find(references.begin(), references.end(), *storeSearch(store).referenceFilter()) !=
                     references.end()))
                out.push_back(b.id);
        }
    }
    return out;
}

// A log of `days` days with four to seven blocks each, their texts drawn from a few words with
// and without diacritics, some with references; kinds and orders mixed.
WorklogDays wordyLog(std::mt19937& rng, int days, int firstNumber = 0)
{
    static const char* const words[] = {"Abstimmung", "abgabe", "Café", "cafe", "Straße", "ab", "#[Kunde Nord]",
                                        "@[Anna]", "Review", "ÄRGER", "arger", "b", "a", "Łódź", "lodz"};
    static const BlockKind kinds[] = {BlockKind::logged, BlockKind::planned, BlockKind::pause, BlockKind::calendar};
    WorklogDays log;
    int n = firstNumber;
    for (int d = 0; d < days; ++d) {
        std::vector<TimeBlock>& blocks = log[dayKey(today.addDays(-d))];
        const int count = 4 + int(rng() % 4);
        for (int i = 0; i < count; ++i) {
            TimeBlock b = block(++n, 480 + 30 * std::int64_t(rng() % 20), 0, kinds[rng() % 4]);
            b.endMinute = b.startMinute + 10 + 5 * std::int64_t(rng() % 3);
            b.title = QString::fromUtf8(words[rng() % std::size(words)]) + u' ' +
                      QString::fromUtf8(words[rng() % std::size(words)]);
            b.note = rng() % 2 ? QString::fromUtf8(words[rng() % std::size(words)]) : QString();
            blocks.push_back(b);
        }
    }
    return log;
}

TEST(WorklogStoreSearch, QueriesTypedOnAndBackAnswerAsTheirOwnFirstSearchWould)
{
    StoreFixture f;
    auto store = f.make();
    std::mt19937 rng(20261);
    store->setDays(wordyLog(rng, 120));

    // Growing words, a word given up for another, words within each other, repeats, a mark
    // alone, a filter switched on and off between them.
    const char* const typed[] = {"a", "ab", "abs", "abstimmung", "abstimmung ", "abstimmung c", "abstimmung ca",
                                 "abstimmung caf", "abstimmung", "ab", "ab ab", "ab abgabe", "abgabe ab", "b",
                                 "ab b", "", "cafe", "café", "cafe \u0301", "\u0301", "strasse", "str", "#kunde",
                                 "#kunde nord", "arger", "ÄR", "lodz", "łódź", "nichts", "nichts da", "a"};
    for (const bool planned : {false, true}) {
        for (const bool reference : {false, true}) {
            storeSearch(*store).setReferenceFilter(
                reference ? std::optional(WorklogReference{ReferenceKind::project, QStringLiteral("kunde nord")})
                          : std::nullopt);
            const std::optional<BlockKind> kind = planned ? std::optional(BlockKind::planned) : std::nullopt;
            for (const char* query : typed) {
                SCOPED_TRACE(std::string(query) + (planned ? " planned" : "") + (reference ? " #kunde nord" : ""));
                const QString text = QString::fromUtf8(query);
                EXPECT_EQ(ids(storeSearch(*store).search(text, WorklogSearchScope::allTime, kind, f.clock)),
                          expectedHits(*store, text, kind));
            }
        }
    }
}

TEST(WorklogStoreSearch, EveryWayTheDaysChangeReachesTheNextSearch)
{
    StoreFixture f;
    auto store = f.make();
    std::mt19937 rng(4177);
    store->setDays(wordyLog(rng, 60));
    const auto check = [&](const char* step) {
        SCOPED_TRACE(step);
        for (const char* query : {"a", "ab", "cafe", "cafe ab", ""}) {
            SCOPED_TRACE(query);
            const QString text = QString::fromUtf8(query);
            ASSERT_EQ(ids(storeSearch(*store).search(text, WorklogSearchScope::allTime, std::nullopt, f.clock)),
                      expectedHits(*store, text, std::nullopt));
        }
    };
    check("built");

    // One day's blocks renamed, added to and taken from, each an undo step.
    editDay(*store, dayKey(today), [](std::vector<TimeBlock>& blocks) { blocks[0].title = QStringLiteral("Café ab"); });
    check("renamed");
    editDay(*store, dayKey(today.addDays(-3)),
            [](std::vector<TimeBlock>& blocks) { blocks.push_back(titled(900, QStringLiteral("abgabe"))); });
    check("added");
    editDay(*store, dayKey(today.addDays(-5)), [](std::vector<TimeBlock>& blocks) { blocks.erase(blocks.begin()); });
    check("removed");
    storeUndo(*store).undoLastTimeChange();
    check("undone");

    // A calendar's copies taken out of every day at once.
    editDay(*store, dayKey(today.addDays(-7)), [](std::vector<TimeBlock>& blocks) {
        TimeBlock copy = calendarCopy(901, 1200, 1230);
        copy.title = QStringLiteral("Abstimmung cafe");
        blocks.push_back(copy);
    });
    check("calendar copy");
    WorklogStoreProbe::removeLinkedCalendarBlocks(*store, QStringLiteral("cal-1"));
    check("calendar removed");

    // The whole log given anew: some days the same, some changed, some gone, some new.
    WorklogDays next = store->allDays();
    next.erase(dayKey(today.addDays(-1)));
    next[dayKey(today.addDays(-2))].front().note = QStringLiteral("cafe ab");
    next.merge(wordyLog(rng, 10, 2000)); // keys already there stay as they are
    next[dayKey(today.addDays(-400))] = {titled(3000, QStringLiteral("ab cafe"))};
    store->setDays(next);
    check("replaced");

    // Many edits in a row, far more than the log holds days, each seen by the next search.
    for (int round = 0; round < 150; ++round) {
        const Date day = dayKey(today.addDays(-int(rng() % 60)));
        editDay(*store, day, [&](std::vector<TimeBlock>& blocks) {
            if (!blocks.empty())
                blocks[rng() % blocks.size()].title = round % 2 ? QStringLiteral("ab") : QStringLiteral("cafe");
        });
        if (round % 10 == 0)
            check("edited");
    }
    check("edited");
    store->setDays({});
    check("emptied");
}

// The block count guards against a change that named no day: the index then reads the log anew
// rather than answer from the blocks it held.
TEST(WorklogStoreSearch, AnIndexToldOfNoChangeStillFollowsALogWhoseBlocksDiffer)
{
    WorklogSearchIndex index;
    WorklogDays days{{dayKey(today), {titled(1, QStringLiteral("Review"))}}};
    index.update(days);
    days[dayKey(today.addDays(-1))] = {titled(2, QStringLiteral("Review plan"))};
    index.update(days);
    const std::vector<WorklogSearchIndex::Hit> hits = index.find({{QStringLiteral("review")}, std::nullopt, std::nullopt});
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].day, dayKey(today));
    EXPECT_EQ(hits[1].day, dayKey(today.addDays(-1)));
}

TEST(WorklogStoreSearchScope, TextsAndTitles)
{
    ScopedLanguage language(AppLanguage::de);
    for (WorklogSearchScope scope : allWorklogSearchScopes)
        EXPECT_EQ(worklogSearchScopeFromText(toText(scope)), scope);
    EXPECT_EQ(toText(WorklogSearchScope::thisWeek), QStringLiteral("thisWeek"));
    EXPECT_FALSE(worklogSearchScopeFromText(u"ThisWeek"));
    EXPECT_EQ(title(WorklogSearchScope::allTime), QStringLiteral("Alle Tage"));
    EXPECT_EQ(title(WorklogSearchScope::thisWeek), QStringLiteral("Diese Woche"));
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
