/*
 * Checks the list of references gathered from a work log and the suggestions drawn from it, then
 * the colour style a reference can carry. The index is built once from the days, ordered by latest
 * use, and suggestions filters that order by kind and query. The style tests send colour tokens
 * through JSON text and back and fix their spelling and order.
 */
#include "domain/references/ReferenceIndex.h"

#include "foundation/core/Json.h"
#include "domain/references/ReferenceStyle.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace Qt::StringLiterals;

// Each call draws a random id, so a test that depends on the order of equal blocks has to set the
// ids itself.
TimeBlock block(const QString& title, std::int64_t start, std::int64_t end, BlockKind kind = BlockKind::logged,
                const QString& note = {})
{
    TimeBlock b;
    b.id = QUuid::createUuid();
    b.title = title;
    b.note = note;
    b.startMinute = start;
    b.endMinute = end;
    b.kind = kind;
    return b;
}

// Counts in steps of 86400 seconds, so a higher number is a later day.
Date day(int n) { return Date{86400.0 * n}; }

// The written names, in index or suggestion order, with their markers.
QStringList written(const std::vector<WorklogReference>& refs)
{
    QStringList out;
    for (const WorklogReference& r : refs)
        out.append(toText(r.kind) + r.name);
    return out;
}

TEST(ReferenceIndex, AnEmptyWorkLogHasNoReferencesAndNoSuggestions)
{
    const ReferenceIndex index{WorklogDays{}};
    EXPECT_TRUE(index.references.empty());
    EXPECT_TRUE(index.suggestions(ReferenceKind::project, u"").empty());
    EXPECT_TRUE(ReferenceIndex(WorklogDays{{day(1), {}}}).references.empty());
}

TEST(ReferenceIndex, OrdersByMostRecentUseAndKeepsTheMostRecentlyWrittenName)
{
    // Both blocks end at 600, so the end minute alone cannot order them. Fixed ids keep a tie from
    // depending on random ones.
    TimeBlock sameEndLow = block(u"#[Tie B]"_s, 500, 600);
    TimeBlock sameEndHigh = block(u"#[Tie A]"_s, 300, 600);
    sameEndLow.id = QUuid::fromString(u"00000000-0000-0000-0000-0000000000AA");
    sameEndHigh.id = QUuid::fromString(u"F0000000-0000-0000-0000-000000000000");
    const WorklogDays days = {
        {day(1), {block(u"#[alpha] @[Jo]"_s, 480, 540), block(u"#[Old]"_s, 600, 660)}},
        {day(2),
         {block(u"#[Early]"_s, 480, 510),
          // Ends latest, though it starts earliest: it comes first.
          block(u"#[ALPHA] note follows"_s, 400, 900, BlockKind::logged, u"@[Note Person] #[Gamma]"_s),
          block(u"#[Meeting Only] @[Jo]"_s, 700, 800, BlockKind::calendar), sameEndLow, sameEndHigh}},
    };
    const ReferenceIndex index{days};
    // Day 2 comes first, by falling end minute, and within a block the title goes before the note.
    // The calendar block adds nothing: Meeting Only is absent, and Jo ranks by the logged block of
    // day 1 that ends at 540, behind Old at 660. Alpha is listed once, in its day 2 spelling.
    EXPECT_EQ(written(index.references),
              (QStringList{u"#ALPHA"_s, u"@Note Person"_s, u"#Gamma"_s, u"#Tie B"_s, u"#Tie A"_s, u"#Early"_s,
                           u"#Old"_s, u"@Jo"_s}));
}

TEST(ReferenceIndex, SuggestsReferencesOfTheKindThatBeginWithTheQueryFirst)
{
    const WorklogDays days = {
        {day(1), {block(u"#[Alpha]"_s, 100, 200), block(u"@[Alpha] @[Alpine]"_s, 50, 60)}},
        {day(2), {block(u"#[Capital Alps]"_s, 100, 200), block(u"#[Beta]"_s, 50, 60)}},
    };
    const ReferenceIndex index{days};
    // The query is trimmed and compared without case. Alpha begins with it and so precedes Capital
    // Alps, although the latter was used a day later.
    EXPECT_EQ(written(index.suggestions(ReferenceKind::project, u"  ALP ")), (QStringList{u"#Alpha"_s, u"#Capital Alps"_s}));
    EXPECT_EQ(written(index.suggestions(ReferenceKind::person, u"alp")), (QStringList{u"@Alpha"_s, u"@Alpine"_s}));
    // An empty query matches all projects equally, which leaves the plain order by latest use.
    EXPECT_EQ(written(index.suggestions(ReferenceKind::project, u"")), (QStringList{u"#Capital Alps"_s, u"#Beta"_s, u"#Alpha"_s}));
    EXPECT_TRUE(index.suggestions(ReferenceKind::project, u"zeta").empty());
}

TEST(ReferenceIndex, SuggestsAtMostSixInTheTwoGroupOrder)
{
    // Newest first: x1 (inner match) ... then the older ones that begin with the query.
    std::vector<TimeBlock> blocks;
    const QStringList names = {u"x1 ab"_s, u"ab2"_s, u"x3 ab"_s, u"ab4"_s, u"ab5"_s, u"ab6"_s, u"ab7"_s, u"ab8"_s};
    // Falling end minutes, 1000 down to 993, make the order of names the order of latest use.
    for (qsizetype i = 0; i < names.size(); ++i)
        blocks.push_back(block(u"#["_s + names[i] + u"]"_s, 0, 1000 - i));
    const ReferenceIndex index{WorklogDays{{day(1), blocks}}};
    // The limit applies after grouping. Taking the six newest first would keep x1 and x3 and lose
    // ab7 and ab8.
    EXPECT_EQ(written(index.suggestions(ReferenceKind::project, u"ab")),
              (QStringList{u"#ab2"_s, u"#ab4"_s, u"#ab5"_s, u"#ab6"_s, u"#ab7"_s, u"#ab8"_s}));
    // A match may lie inside the name and span a space.
    EXPECT_EQ(written(index.suggestions(ReferenceKind::project, u"3 a")), (QStringList{u"#x3 ab"_s}));
    EXPECT_EQ(index.suggestions(ReferenceKind::project, u"").size(), 6u);
    EXPECT_EQ(written(index.suggestions(ReferenceKind::project, u" ")).first(), u"#x1 ab"_s);
}

TEST(ReferenceStyle, WritesAndReadsTheColourToken)
{
    EXPECT_EQ(ReferenceStyle{ReferenceColorToken::ochre}.toJson(), (QJsonObject{{u"color"_s, u"ochre"_s}}));
    // Without a colour the key is left out altogether, not written as null.
    EXPECT_EQ(ReferenceStyle{}.toJson(), QJsonObject{});
    for (ReferenceColorToken token : allReferenceColorTokens) {
        const ReferenceStyle style{token};
        EXPECT_EQ(ReferenceStyle::fromJson(json::parse(json::compact(style.toJson()))), style);
    }
    EXPECT_EQ(ReferenceStyle::fromJson(json::parse("{}")), ReferenceStyle{});
    // A null colour reads like a missing one, and unknown keys are ignored.
    EXPECT_EQ(ReferenceStyle::fromJson(json::parse(R"({"color": null, "other": 1})")), ReferenceStyle{});
    // Wrong case, an unknown colour, a wrong type and a root that is no object all throw; none
    // falls back to the empty style.
    for (const char* bad : {R"({"color": "Sage"})", R"({"color": "teal"})", R"({"color": 3})", R"("sage")", "[]"})
        EXPECT_THROW(ReferenceStyle::fromJson(json::parse(bad)), json::JsonFormatError) << bad;
}

TEST(ReferenceColorToken, ComparesTextsExactlyInTheFixedOrder)
{
    QStringList texts;
    for (ReferenceColorToken token : allReferenceColorTokens) {
        texts.append(toText(token));
        EXPECT_EQ(referenceColorTokenFromText(toText(token)), token);
    }
    // Fixes the spelling and the order together, so renaming or moving a token fails here.
    EXPECT_EQ(texts, (QStringList{u"sage"_s, u"moss"_s, u"ochre"_s, u"clay"_s, u"blue"_s, u"plum"_s}));
    EXPECT_EQ(referenceColorTokenFromText(u"Sage"), std::nullopt);
    EXPECT_EQ(referenceColorTokenFromText(u""), std::nullopt);
}

} // namespace
} // namespace kavel
