#include "ai/model/AIContract.h"

#include "ai/model/AIEntryAnswer.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace Qt::StringLiterals;

const QString formatMessage = u"Die Antwort hatte ein ungültiges Format. Es wurde nichts geändert. Bitte erneut versuchen."_s;
const QString row = uR"({"entries":[["2026-03-04","Review","",null,null,null]]})"_s;

std::optional<AIEntryAnswer> decoded(const QString& answer)
{
    try {
        return AIContract::decode<AIEntryAnswer>(answer);
    } catch (const AIValidationError& error) {
        EXPECT_EQ(error.text(), formatMessage);
        return std::nullopt;
    }
}

TEST(AIContract, UnwrapsExactlyTheFencesItKnows)
{
    test::ScopedLanguage language(AppLanguage::de);
    const AIEntryAnswer expected = AIEntryAnswer::fromJson(json::parse(row.toUtf8()));
    const struct {
        QString answer;
        bool accepted;
    } cases[] = {
        {row, true},
        {u"\n\n```json\n"_s + row + u"\n```\n \u2028"_s, true},
        {u"```\n"_s + row + u"\n```"_s, true},
        {u"```json\r\n"_s + row + u"\r\n```"_s, true},
        {u"```\r\n"_s + row + u"\n```"_s, true},
        {u"```json\n```"_s, false},
        {u"```JSON\n"_s + row + u"\n```"_s, false},
        {u"```javascript\n"_s + row + u"\n```"_s, false},
        {u"```json \n"_s + row + u"\n```"_s, false},
        {u"```json\n"_s + row, false},
        {row + u"\n```"_s, false},
        {u"{\"entries\":[[\"2026-03-04\",\"Review\",\"\"]]}"_s, false},
        {u"{\"projectReferences\":[]}"_s, false},
        {u"{\"entries\":[]} trailing"_s, false},
        {QString(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer.toStdString());
        const std::optional<AIEntryAnswer> answer = decoded(c.answer);
        EXPECT_EQ(answer.has_value(), c.accepted);
        if (answer) {
            EXPECT_EQ(*answer, expected);
        }
    }
}

TEST(AIContract, LimitsTheAnswerToTwoHundredThousandUtf8Bytes)
{
    test::ScopedLanguage language(AppLanguage::de);
    // "ü" is two bytes: pad the valid answer up to the limit with spaces and one "ü" in a string.
    const QString body = uR"({"entries":[["2026-03-04","Rüview","",null,null,null]]})"_s;
    const qsizetype bytes = body.toUtf8().size();
    const QString atLimit = body + QString(200000 - bytes, u' ');
    ASSERT_EQ(atLimit.toUtf8().size(), 200000);
    EXPECT_TRUE(decoded(atLimit).has_value());
    EXPECT_FALSE(decoded(atLimit + u' ').has_value());
    EXPECT_FALSE(decoded(QString(QString(100000, u'ü') + u' ')).has_value());
}

TEST(AIContract, EncodesSortedWithSlashesAndLettersAsThemselves)
{
    const QJsonObject input{{u"text"_s, u"a/b – Grüße"_s}, {u"availableTimeAnchors"_s, QJsonArray{1, 2}},
                            {u"clockPhrases"_s, QJsonObject{{u"z"_s, 1}, {u"a"_s, 2}}}};
    EXPECT_EQ(AIContract::json(input, true),
              uR"({"availableTimeAnchors":[1,2],"clockPhrases":{"a":2,"z":1},"text":"a/b – Grüße"})"_s);
    const QString pretty = AIContract::json(input, false);
    EXPECT_TRUE(pretty.contains(u"\n"));
    EXPECT_TRUE(pretty.contains(u"\"a/b – Grüße\""));
    EXPECT_LT(pretty.indexOf(u"availableTimeAnchors"), pretty.indexOf(u"clockPhrases"));
    EXPECT_LT(pretty.indexOf(u"\"a\""), pretty.indexOf(u"\"z\""));
    EXPECT_EQ(json::parse(pretty.toUtf8()), QJsonValue(input));
}

TEST(AIContract, TheFormatMessageFollowsTheInterfaceLanguage)
{
    test::ScopedLanguage language(AppLanguage::en);
    try {
        AIContract::decode<AIEntryAnswer>(u"nonsense"_s);
        ADD_FAILURE() << "nonsense decoded";
    } catch (const AIValidationError& error) {
        EXPECT_EQ(error.text(), u"The answer had an invalid format. Nothing was changed. Please try again."_s);
    }
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
