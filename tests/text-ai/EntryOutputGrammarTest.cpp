#include "text-ai/EntryOutputGrammar.h"

#include "TextModelFixture.h"
#include "foundation/core/Json.h"
#include "support/TestSupport.h"
#include "text-ai/LocalTokenizer.h"

#include <llama.h>

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

QString lastLine(const QString& grammar)
{
    return grammar.mid(grammar.lastIndexOf(u'\n') + 1);
}

TEST(EntryOutputGrammar, TheFixedPartIsFollowedByNullAndTheSortedDistinctPhrases)
{
    const QString empty = EntryOutputGrammar::make(QStringLiteral(R"({"durationPhrases":[],"other":1})"));
    EXPECT_EQ(empty.toUtf8().size(), 392 + 6);
    EXPECT_EQ(lastLine(empty), QStringLiteral(R"(duration ::= "null")"));
    EXPECT_FALSE(empty.endsWith(u'\n'));

    EXPECT_EQ(lastLine(EntryOutputGrammar::make(QStringLiteral(R"({"durationPhrases":[{"text":"30 Minuten"}]})"))),
              QStringLiteral(R"(duration ::= "null" | "\"30 Minuten\"")"));

    // Neither the order nor a repeat, also a canonically equivalent one, changes the text; the
    // order is that of the scalar values.
    const QString one = EntryOutputGrammar::make(QStringLiteral(
        R"({"durationPhrases":[{"text":"zwei Stunden"},{"text":"Ä halbe"},{"text":"A\u0308 halbe"},{"text":"zwei Stunden"}]})"));
    const QString other =
        EntryOutputGrammar::make(QStringLiteral(R"({"durationPhrases":[{"text":"Ä halbe"},{"text":"zwei Stunden"}]})"));
    EXPECT_EQ(one, other);
    EXPECT_EQ(lastLine(one), QStringLiteral(R"(duration ::= "null" | "\"zwei Stunden\"" | "\"Ä halbe\"")"));
}

TEST(EntryOutputGrammar, PhrasesAreEscapedForTheAnswerThenForTheGrammar)
{
    struct Row {
        const char* phrase; // as JSON text
        const char* literal;
    };
    const Row rows[] = {
        {R"(ein \"halber\" Tag)", R"("\"ein \\\"halber\\\" Tag\"")"},
        // The answer writes "\/"; the grammar keeps the slash as itself, which it has no escape for.
        {R"(1/2 Stunde)", R"("\"1\\/2 Stunde\"")"},
        {R"(a\\b)", R"("\"a\\\\b\"")"},
        {R"(zwei\nZeilen\u0001)", R"("\"zwei\\nZeilen\\u0001\"")"},
    };
    for (const Row& row : rows) {
        const QString input = QStringLiteral(R"({"durationPhrases":[{"text":")") + QString::fromUtf8(row.phrase)
                              + QStringLiteral(R"("}]})");
        EXPECT_EQ(lastLine(EntryOutputGrammar::make(input)),
                  QStringLiteral(R"(duration ::= "null" | )") + QString::fromUtf8(row.literal))
            << row.phrase;
    }
}

TEST(EntryOutputGrammar, InputWithoutValidDurationPhrasesThrows)
{
    const char* inputs[] = {
        R"({"entries":[]})",
        R"({"durationPhrases":[{"phrase":"x"}]})",
        R"({"durationPhrases":[{"text":5}]})",
        R"({"durationPhrases":{"text":"x"}})",
        R"(not json)",
    };
    for (const char* input : inputs)
        EXPECT_THROW(EntryOutputGrammar::make(QString::fromUtf8(input)), json::JsonFormatError) << input;
}

// Each grammar is compiled by the runtime's own sampler over the real vocabulary, and answers are
// fed through it token by token.
class CompiledGrammar : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_tokenizer = new LocalTokenizer(LocalTokenizer::loadVocabulary(test::vocabularyModel())); }
    static void TearDownTestSuite() { delete s_tokenizer; }

    static bool accepts(const QString& grammar, const QString& answer)
    {
        llama_sampler* sampler = llama_sampler_init_grammar(s_tokenizer->vocabulary(), grammar.toUtf8().constData(), "root");
        EXPECT_NE(sampler, nullptr) << "the grammar does not compile";
        if (sampler == nullptr)
            return false;
        bool ok = true;
        for (const int id : s_tokenizer->encode(answer, false)) {
            llama_token_data candidate{id, 0.0f, 0.0f};
            llama_token_data_array one{&candidate, 1, -1, false};
            llama_sampler_apply(sampler, &one);
            if (candidate.logit == -INFINITY) {
                ok = false;
                break;
            }
            llama_sampler_accept(sampler, id);
        }
        if (ok) {
            // Whole only where the grammar lets the answer end.
            llama_token_data end{*s_tokenizer->eosTokenId(), 0.0f, 0.0f};
            llama_token_data_array one{&end, 1, -1, false};
            llama_sampler_apply(sampler, &one);
            ok = end.logit != -INFINITY;
        }
        llama_sampler_free(sampler);
        return ok;
    }

    static inline LocalTokenizer* s_tokenizer = nullptr;
};

TEST_F(CompiledGrammar, AcceptsExactlyTheEntryAnswerForm)
{
    const QString grammar = EntryOutputGrammar::make(
        QStringLiteral(R"({"durationPhrases":[{"text":"30 Minuten"},{"text":"1/2 Stunde"},{"text":"ein \"halber\" Tag"}]})"));
    struct Row {
        const char* answer;
        bool accepted;
    };
    const Row rows[] = {
        {R"({"entries":[]})", true},
        {R"({"entries": []})", false},
        {R"({"entries":[["2025-03-04","Titel \u00e4\/","",null,"bis 10",null]]})", true},
        {R"({"entries":[["2025-03-04","T","","9 Uhr",null,"30 Minuten"]],"projectReferences":["#a"]})", true},
        {R"({"entries":[["2025-03-04","T","",null,null,"1\/2 Stunde"]]})", true},
        {R"({"entries":[["2025-03-04","T","",null,null,"ein \"halber\" Tag"]]})", true},
        {R"({"entries":[["2025-03-04","T","",null,null,"1/2 Stunde"]]})", false},
        {R"({"entries":[["2025-03-04","T","",null,null,"40 Minuten"]]})", false},
        {R"({"entries":[["2025-3-04","T","",null,null,null]]})", false},
        {R"({"entries":[["2025-03-04","T","",null,null]]})", false},
        {R"({"projectReferences":[],"entries":[]})", false},
        {R"({"entries":[]}x)", false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(accepts(grammar, QString::fromUtf8(row.answer)), row.accepted) << row.answer;
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
