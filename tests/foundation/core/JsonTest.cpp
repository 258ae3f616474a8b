/*
 * Checks how JSON text is read into C++ values and written back. Most tests parse a literal, take
 * values out of it through the typed readers, and expect JsonFormatError where a required member
 * is absent or a value has the wrong type. The keyed readers take a callback for the values, and
 * decode turns a failure into an empty optional instead of an exception.
 */
#include "foundation/core/Json.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <random>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace json;

QJsonObject object(const char* text)
{
    return asObject(parse(QByteArray(text)));
}

TEST(Json, RequiredMembersMustBePresentNotNullAndOfTheirType)
{
    const QJsonObject o = object(R"({"n": 5, "f": 1.5, "s": "x", "b": true, "z": null})");
    EXPECT_EQ(requireInteger(o, QLatin1StringView("n")), 5);
    EXPECT_THROW(requireInteger(o, QLatin1StringView("f")), JsonFormatError);
    EXPECT_THROW(requireInteger(o, QLatin1StringView("s")), JsonFormatError);
    EXPECT_THROW(requireString(o, QLatin1StringView("missing")), JsonFormatError);
    EXPECT_THROW(requireString(o, QLatin1StringView("z")), JsonFormatError);
    EXPECT_THROW(requireBool(o, QLatin1StringView("n")), JsonFormatError);
    // A whole number also reads as a double, though 1.5 above does not read as an integer.
    EXPECT_EQ(requireDouble(o, QLatin1StringView("n")), 5.0);
    // For an optional member null and absent are the same, but a wrong type is still an error.
    EXPECT_EQ(optionalString(o, QLatin1StringView("z")), std::nullopt);
    EXPECT_EQ(optionalString(o, QLatin1StringView("missing")), std::nullopt);
    EXPECT_THROW(optionalString(o, QLatin1StringView("n")), JsonFormatError);
}

TEST(Json, IntegersKeepAllSixtyFourBits)
{
    // "over" is 2^63, one past the largest value, and must be refused, not rounded or wrapped.
    // "max" has no exact double, so it survives only if parsing keeps integers as integers.
    const QJsonObject o = object(R"({"max": 9223372036854775807, "min": -9223372036854775808, "over": 9223372036854775808})");
    EXPECT_EQ(requireInteger(o, QLatin1StringView("max")), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(requireInteger(o, QLatin1StringView("min")), std::numeric_limits<std::int64_t>::min());
    EXPECT_THROW(requireInteger(o, QLatin1StringView("over")), JsonFormatError);
}

TEST(Json, DoublesRoundTripExactlyThroughText)
{
    // The fixed seed brings a failing value back on the next run.
    std::mt19937_64 rng(11);
    std::uniform_real_distribution<double> dist(-1e10, 1e10);
    for (int i = 0; i < 2000; ++i) {
        const double d = dist(rng);
        QJsonObject o{{QStringLiteral("d"), d}};
        const QJsonObject back = asObject(parse(compact(o)));
        ASSERT_EQ(requireDouble(back, QLatin1StringView("d")), d);
        ASSERT_EQ(requireDouble(asObject(parse(pretty(o))), QLatin1StringView("d")), d);
    }
}

TEST(Json, DateKeyedMapsAreFlatAlternatingArrays)
{
    const auto read = [](const char* text) {
        return readDateKeyed<std::int64_t>(parse(QByteArray(text)), [](const QJsonValue& v) { return asInteger(v); });
    };
    // Six elements make two entries: 10.5 gets 1, 20 gets 2, then 10.5 comes again and gets 3.
    const auto map = read("[10.5, 1, 20, 2, 10.5, 3]");
    ASSERT_EQ(map.size(), 2u);
    EXPECT_EQ(map.at(Date{10.5}), 3); // a later duplicate wins
    // Three elements leave the key 20 without a value; in the next line the key is text instead of
    // a number.
    EXPECT_THROW(read("[10, 1, 20]"), JsonFormatError);
    EXPECT_THROW(read("[\"10\", 1]"), JsonFormatError);
    EXPECT_TRUE(read("[]").empty());
    const QJsonArray written = writeDateKeyed(map, [](std::int64_t v) { return QJsonValue(qint64(v)); });
    EXPECT_EQ(read(compact(written).constData()), map);
}

TEST(Json, IntegerKeyedObjectsAcceptOnlyDecimalNames)
{
    const auto read = [](const char* text) {
        return readIntegerKeyed<bool>(parse(QByteArray(text)), [](const QJsonValue& v) { return asBool(v); });
    };
    EXPECT_EQ(read(R"({"2": true, "-1": false})").size(), 2u);
    // A minus sign is accepted above, but a plus sign, a leading space, a fraction or an empty
    // name is not.
    for (const char* bad : {R"({"x": true})", R"({"": true})", R"({"+2": true})", R"({" 2": true})", R"({"2.0": true})"})
        EXPECT_THROW(read(bad), JsonFormatError) << bad;
}

TEST(Json, BrokenDocumentsDecodeToNothing)
{
    const auto read = [](const QJsonValue& v) { return requireInteger(asObject(v), QLatin1StringView("a")); };
    EXPECT_EQ(decode(QByteArray(R"({"a": 1})"), read), 1);
    // Mixes text that is not JSON with well-formed JSON that the callback refuses. Both end as
    // nullopt, so a caller cannot tell them apart.
    for (const char* bad : {"", "{", R"({"a": "1"})", "[1]", "null", R"({"a": 1} trailing)"})
        EXPECT_EQ(decode(QByteArray(bad), read), std::nullopt) << bad;
}

} // namespace
} // namespace kavel
