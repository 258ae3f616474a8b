/*
 * Feeds JSON literals through AIEntryAnswer::fromJson and checks the decoded rows and project
 * references, or the error thrown. The top level may be an object with "entries" or a bare array
 * of rows, and a row may be a six-column array or an object with named keys. Both row forms fill
 * the same Row type, so one answer can mix them.
 */
#include "ai/model/AIEntryAnswer.h"

#include "foundation/core/Json.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

AIEntryAnswer decoded(const char* text)
{
    return AIEntryAnswer::fromJson(json::parse(QByteArray(text)));
}

TEST(AIEntryAnswer, ReadsBothTopLevelFormsAndMixedRowForms)
{
    const AIEntryAnswer answer = decoded(
        R"({"entries":[["2026-03-04","#[Kunde] Review"," ","ab 9 Uhr",null,"45 Minuten"],)"
        R"({"date":"2026-03-04","title":"Pause","note":"","start":"12:00","end":null,)"
        R"("endReference":{"event":"Daily","edge":"start"},"startText":"12 Uhr","unknown":1}],)"
        R"("projectReferences":["#[Kunde]"]})");
    // Fatal, because the indexing below would read past the end of a shorter vector.
    ASSERT_EQ(answer.entries.size(), 2u);
    const AIEntryAnswer::Row& array = answer.entries[0];
    EXPECT_EQ(array.note, QStringLiteral(" "));
    EXPECT_EQ(array.startPhrase, QStringLiteral("ab 9 Uhr"));
    EXPECT_EQ(array.endPhrase, std::nullopt);
    EXPECT_EQ(array.durationPhrase, QStringLiteral("45 Minuten"));
    // Time columns of an array row land in the phrase fields; "ab 9 Uhr" is not turned into a
    // start value.
    EXPECT_EQ(array.start, std::nullopt);
    const AIEntryAnswer::Row& object = answer.entries[1];
    EXPECT_EQ(object.start, QStringLiteral("12:00"));
    EXPECT_EQ(object.end, std::nullopt);
    // Must stop the test when empty, since the edge check dereferences the optional.
    ASSERT_TRUE(object.endReference);
    EXPECT_EQ(object.endReference->edge, AIEntryTimeReference::Edge::start);
    EXPECT_EQ(object.startText, QStringLiteral("12 Uhr"));
    EXPECT_EQ(answer.projectReferences, std::vector<QString>{QStringLiteral("#[Kunde]")});

    const AIEntryAnswer bare = decoded(R"([["2026-03-04","A","",null,null,null]])");
    AIEntryAnswer::Row plain;
    plain.date = QStringLiteral("2026-03-04");
    plain.title = QStringLiteral("A");
    // Compares whole rows, so the three null columns must leave Row's defaults untouched.
    EXPECT_EQ(bare.entries, std::vector<AIEntryAnswer::Row>{plain});
    EXPECT_TRUE(bare.projectReferences.empty());
    EXPECT_TRUE(decoded(R"({"entries":[],"projectReferences":null})").projectReferences.empty());
}

TEST(AIEntryAnswer, RejectsWhatTheContractDoesNotAllow)
{
    // Each text breaks one rule, such as five columns instead of six, a null note, or 900 as a
    // number where start takes a string.
    const char* const broken[] = {
        R"({"projectReferences":[]})",
        R"({"entries":{}})",
        R"("entries")",
        R"([["2026-03-04","A","",null,null]])",
        R"([["2026-03-04","A",null,null,null,null]])",
        R"([["2026-03-04","A","",9,null,null]])",
        R"([{"date":"2026-03-04","title":"A"}])",
        R"([{"date":"2026-03-04","title":null,"note":""}])",
        R"([{"date":"2026-03-04","title":"A","note":"","start":900}])",
        R"([{"date":"2026-03-04","title":"A","note":"","startReference":{"event":"Daily","edge":"after"}}])",
        R"([null])",
        R"({"entries":[],"projectReferences":[1]})",
    };
    for (const char* text : broken)
        EXPECT_THROW(decoded(text), json::JsonFormatError) << text;
    try {
        decoded(R"([["2026-03-04","A"]])");
        // Reached only if the two-column row decodes without throwing.
        ADD_FAILURE();
    } catch (const json::JsonFormatError& error) {
        EXPECT_STREQ(error.what(), "An entry needs exactly six columns.");
    }
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
