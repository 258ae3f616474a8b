/*
 * Holds the streaming PrettyWriter to the output of json::pretty, byte for byte. The same data
 * goes to both: json::pretty gets a built QJson value, while the writer gets it either whole
 * through written() or streamed call by call. awkwardTexts() supplies the strings for both ways.
 * The expected text is always json::pretty's and never spelled out, so these tests check agreement
 * between the two, not a fixed layout.
 */
#include "foundation/core/Json.h"
#include "foundation/core/JsonPrettyWriter.h"
#include "foundation/core/UuidText.h"
#include "support/TestSupport.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using json::PrettyWriter;

// Uses a fresh writer for each value, so no nesting or pending separator carries over from one
// comparison to the next.
QByteArray written(const QJsonValue& v)
{
    PrettyWriter out;
    out.value(v);
    return out.take();
}

// Texts that take every branch of the escaping: quotes, backslashes, every control character,
// DEL, two- three- and four-byte UTF-8, and surrogates without a partner anywhere in the text.
std::vector<QString> awkwardTexts()
{
    QString controls;
    // Starts at U+0000, so the text also has a NUL inside it; 32 characters in all.
    for (char16_t c = 0; c < 0x20; ++c)
        controls += QChar(c);
    // The last entry has the two halves in the wrong order, so it is two lone surrogates and not a
    // pair. In the one before it, the letter after the lone high surrogate must still come out.
    return {
        QString(),
        QStringLiteral("plain ASCII / with slash"),
        QStringLiteral("\"quoted\" and back\\slash \\\" mixed"),
        controls,
        QString(QChar(0x7f)) + QStringLiteral(" DEL"),
        QString::fromUtf8("Grüße, café, Ω, €, \u2028 \u2029 \uFEFF \uFFFF"),
        QString::fromUtf8("emoji 😀 👩‍💻 𝄞"),
        QString(QChar(0xD800)),
        QStringLiteral("end ") + QChar(0xD83D),
        QString(QChar(0xDC00)) + QStringLiteral(" low first"),
        QStringLiteral("high then letter ") + QChar(0xD83D) + QStringLiteral("x"),
        QString(QChar(0xDE00)) + QChar(0xD83D),
    };
}

TEST(JsonPrettyWriter, WritesEveryBuiltValueAsTheDocumentWriterDoes)
{
    QJsonArray texts;
    QJsonObject byText;
    // The running number gives each member a value of its own, so a value written under the wrong
    // name would show.
    int n = 0;
    for (const QString& text : awkwardTexts()) {
        texts.append(text);
        // The same texts as member names, which the object keeps in its own order.
        byText.insert(text, n++);
    }
    // Empty containers stand both as members and inside a list. Among the numbers, the largest
    // qint64 would turn into 2^63 as a double, so it has to be passed on as an integer.
    const QJsonObject nested{
        {QStringLiteral("texts"), texts},
        {QStringLiteral("byText"), byText},
        {QStringLiteral("emptyList"), QJsonArray{}},
        {QStringLiteral("emptyMap"), QJsonObject{}},
        {QStringLiteral("lists"), QJsonArray{QJsonArray{}, QJsonObject{}, QJsonArray{QJsonArray{1, 2}, QJsonObject{{QStringLiteral("a"), QJsonValue::Null}}}}},
        {QStringLiteral("flags"), QJsonArray{true, false, QJsonValue()}},
        {QStringLiteral("numbers"), QJsonArray{0, -1, qint64(std::numeric_limits<qint64>::max()),
                                               qint64(std::numeric_limits<qint64>::min()), 0.5, -1762646400.25,
                                               1e300, 1e-300}},
    };
    EXPECT_EQ(written(nested), json::pretty(nested));
    EXPECT_EQ(written(texts), json::pretty(texts));
    EXPECT_EQ(written(QJsonObject{}), json::pretty(QJsonObject{}));
    EXPECT_EQ(written(QJsonArray{}), json::pretty(QJsonArray{}));
}

TEST(JsonPrettyWriter, StreamedNumbersMatchWhatAJsonValueOfThemWrites)
{
    // Up to 2^53 every whole number has an exact double; above it the neighbours are 2 apart,
    // which is why the list steps by +2 there and not by +1.
    constexpr double twoTo53 = 9007199254740992.0;
    // 9.2233720368547758e18 is 2^63, one more than the largest int64, so it must not be cast to
    // one, while its negative still fits. JSON has no number for NaN or the infinities; the writer
    // has to put there whatever json::pretty does.
    const double numbers[] = {0.0, -0.0, 1.0, -7.0, 0.5, 0.1, 1.0 / 3.0, 1e-5, 1e-4, 123.456, 1762646400.0,
                              1762646400.5, -1762646400.0, 1e15, 1e16, 1e17, 1.25e17, 1e20, 1e21,
                              twoTo53, -twoTo53, twoTo53 + 2, -twoTo53 - 2, twoTo53 - 1,
                              9.2233720368547758e18, -9.2233720368547758e18, 1.8e19, 1.5e300, -1.5e-300,
                              std::numeric_limits<double>::max(), std::numeric_limits<double>::denorm_min(),
                              std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity()};
    for (const double d : numbers) {
        PrettyWriter out;
        out.beginArray();
        out.value(d);
        out.endArray();
        EXPECT_EQ(out.take(), json::pretty(QJsonArray{d})) << d;
    }
    const std::int64_t integers[] = {0, -1, 42, std::numeric_limits<std::int64_t>::max(),
                                     std::numeric_limits<std::int64_t>::min()};
    for (const std::int64_t i : integers) {
        PrettyWriter out;
        out.beginArray();
        out.value(i);
        out.endArray();
        // std::int64_t is long on 64-bit Linux and qint64 is long long; without the cast, the
        // choice among QJsonValue's constructors would be ambiguous.
        EXPECT_EQ(out.take(), json::pretty(QJsonArray{qint64(i)})) << i;
    }
}

TEST(JsonPrettyWriter, StreamedObjectsMatchTheirBuiltForm)
{
    const QUuid id = QUuid::fromString(QStringLiteral("{0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d}"));
    // Members streamed in ascending key order, as the built object keeps them.
    PrettyWriter out;
    out.beginObject();
    out.key(QLatin1StringView("empty"));
    out.beginArray();
    out.endArray();
    out.key(QLatin1StringView("id"));
    // Goes in as a QUuid, while the built object holds uuidText(id), so the writer has to produce
    // that same upper-case text.
    out.value(id);
    out.key(QLatin1StringView("kind"));
    out.value(QLatin1StringView("logged"));
    out.key(QLatin1StringView("list"));
    out.beginArray();
    for (const QString& text : awkwardTexts())
        out.value(text);
    // An empty object after the strings checks the separator before a container and the closing of
    // an empty one inside a list.
    out.beginObject();
    out.endObject();
    out.endArray();
    out.key(QLatin1StringView("on"));
    out.value(true);
    // Given as a QString, unlike the Latin-1 names before it. U+00FC sorts after the ASCII names,
    // so it has to come last.
    out.key(QString::fromUtf8("ü"));
    out.null();
    out.endObject();

    QJsonArray list;
    for (const QString& text : awkwardTexts())
        list.append(text);
    list.append(QJsonObject{});
    const QJsonObject built{{QStringLiteral("empty"), QJsonArray{}},
                            {QStringLiteral("id"), uuidText(id)},
                            {QStringLiteral("kind"), QStringLiteral("logged")},
                            {QStringLiteral("list"), list},
                            {QStringLiteral("on"), true},
                            {QString::fromUtf8("ü"), QJsonValue::Null}};
    EXPECT_EQ(out.take(), json::pretty(built));
}

TEST(JsonPrettyWriter, TopLevelScalarsHaveNoLineBreak)
{
    // The brace is part of the text and ends no object, so it must not bring a line break with it.
    EXPECT_EQ(written(QStringLiteral("a}")), json::pretty(QStringLiteral("a}")));
    EXPECT_EQ(written(12), json::pretty(12));
    EXPECT_EQ(written(QJsonValue::Null), json::pretty(QJsonValue::Null));
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
