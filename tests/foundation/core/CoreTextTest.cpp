#include "foundation/core/NumberText.h"
#include "foundation/core/Unicode.h"
#include "foundation/core/UuidText.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <random>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

TEST(UuidText, IsUpperCaseAndParsesEitherCaseOnlyInTheHyphenatedForm)
{
    const QUuid id = QUuid::fromString(QStringLiteral("{8f14e45f-ceea-467f-a0e7-5b0a1c2d3e4f}"));
    EXPECT_EQ(uuidText(id), QStringLiteral("8F14E45F-CEEA-467F-A0E7-5B0A1C2D3E4F"));
    EXPECT_EQ(parseUuid(u"8f14e45f-ceea-467f-a0e7-5b0a1c2d3e4f"), id);
    EXPECT_EQ(parseUuid(u"8F14E45F-CEEA-467F-A0E7-5B0A1C2D3E4F"), id);
    // Wrong lengths, misplaced hyphens, and in every digit place the characters next to the digit
    // ranges; the last ones are digits and a hyphen plus 0x100, which only a reader that looks at
    // the low byte alone would take.
    for (QStringView bad :
         {QStringView(u"{8f14e45f-ceea-467f-a0e7-5b0a1c2d3e4f}"), QStringView(u"8f14e45fceea467fa0e75b0a1c2d3e4f"),
          QStringView(u"8f14e45f-ceea-467f-a0e7-5b0a1c2d3e4g"), QStringView(u""),
          QStringView(u"8f14e45f-ceea-467f-a0e7_5b0a1c2d3e4f"), QStringView(u"8f14e45f-ceea-467f-a0e7-5b0a1c2d3e4"),
          QStringView(u"8f14e45f-ceea-467f-a0e7-5b0a1c2d3e4f0"), QStringView(u"8f14e45-fceea-467f-a0e7-5b0a1c2d3e4f"),
          QStringView(u"8f14e45f-ceea-467f-a0e7-5b0a1c2d3e-f"), QStringView(u"/f14e45f-ceea-467f-a0e7-5b0a1c2d3e4f"),
          QStringView(u"8:14e45f-ceea-467f-a0e7-5b0a1c2d3e4f"), QStringView(u"8f@4e45f-ceea-467f-a0e7-5b0a1c2d3e4f"),
          QStringView(u"8f1Ge45f-ceea-467f-a0e7-5b0a1c2d3e4f"), QStringView(u"8f14`45f-ceea-467f-a0e7-5b0a1c2d3e4f"),
          QStringView(u"8f14e45f-ceea-467f-a0e7-5b0a1c2d3e4\u0130"),
          QStringView(u"8f14e45f-ceea-467f-a0e7-5b0a1c2d3e4\u0161"),
          QStringView(u"8f14e45f\u012dceea-467f-a0e7-5b0a1c2d3e4f"),
          QStringView(u"8f14e45f-ceea-467f-a0e7-5b0a1c2d3e4\uff10")})
    {
        EXPECT_FALSE(parseUuid(bad)) << bad.toString().toStdString();
        const QByteArray bytes = bad.toLatin1();
        EXPECT_FALSE(parseUuid(QLatin1StringView(bytes))) << bytes.toStdString();
    }
    // Bytes above ASCII, in a digit place and in a hyphen's.
    for (const char* bad : {"8f14e45f-ceea-467f-a0e7-5b0a1c2d3e4\xb0", "8f14e45f-ceea-467f-a0e7-5b0a1c2d3e4\xe1",
                            "8f14e45f\xad" "ceea-467f-a0e7-5b0a1c2d3e4f"})
        EXPECT_FALSE(parseUuid(QLatin1StringView(bad))) << bad;
}

// A database column's bytes read as the same UUID as its text, in either case, every digit in place.
TEST(UuidText, ReadsEveryDigitInPlaceFromTextAndFromBytes)
{
    std::mt19937 rng(11);
    for (int i = 0; i < 200; ++i) {
        QByteArray raw(16, Qt::Uninitialized);
        for (char& c : raw)
            c = char(rng() & 0xff);
        const QUuid id = QUuid::fromRfc4122(raw);
        const QByteArray lower = id.toByteArray(QUuid::WithoutBraces);
        EXPECT_EQ(parseUuid(uuidText(id)), id);
        EXPECT_EQ(parseUuid(QLatin1StringView(lower)), id);
        EXPECT_EQ(parseUuid(QLatin1StringView(lower.toUpper())), id);
    }
    EXPECT_EQ(parseUuid(QLatin1StringView("00000000-0000-0000-0000-000000000000")), QUuid());
}

TEST(UuidText, OrderEqualsTheOrderOfTheUpperCaseTexts)
{
    std::mt19937 rng(7);
    std::vector<QUuid> ids;
    for (int i = 0; i < 300; ++i) {
        QByteArray raw(16, Qt::Uninitialized);
        for (char& c : raw)
            c = char(rng() & 0xff);
        ids.push_back(QUuid::fromRfc4122(raw));
    }
    ids.push_back(QUuid::fromString(u"7FFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF"));
    ids.push_back(QUuid::fromString(u"80000000-0000-0000-0000-000000000000"));
    for (const QUuid& a : ids)
        for (const QUuid& b : {ids[0], ids[1], ids[ids.size() - 1], ids[ids.size() - 2]})
            EXPECT_EQ(uuidTextLess(a, b), uuidText(a) < uuidText(b));
}

TEST(NumberText, PrintsTheShortestRoundTripFormWithPointZeroForWholeNumbers)
{
    EXPECT_EQ(shortestNumberText(1762646400.0), QStringLiteral("1762646400.0"));
    EXPECT_EQ(shortestNumberText(0.1), QStringLiteral("0.1"));
    EXPECT_EQ(shortestNumberText(-63114076800.0), QStringLiteral("-63114076800.0"));
    EXPECT_EQ(shortestNumberText(1762646400.125), QStringLiteral("1762646400.125"));
    EXPECT_EQ(shortestNumberText(0.0), QStringLiteral("0.0"));
    const double third = 1.0 / 3.0;
    EXPECT_EQ(shortestNumberText(third).toDouble(), third);
}

TEST(Unicode, TrimsWhiteSpaceAndLineBreaksOfEveryKind)
{
    EXPECT_EQ(unicode::trimmed(u" \t\n\u00a0\u2028Hallo Welt\u3000\r\n\u0085"), QStringLiteral("Hallo Welt"));
    EXPECT_TRUE(unicode::isBlank(u" \n\u2029\u00a0"));
    EXPECT_FALSE(unicode::isBlank(u" x "));
    EXPECT_EQ(unicode::trimmed(u"   "), QString());
}

TEST(Unicode, WhiteSpaceIsIcusWhiteSpaceProperty)
{
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        if (unicode::isWhitespace(c) != bool(u_isUWhiteSpace(UChar32(c)))) {
            ADD_FAILURE() << "U+" << std::hex << std::uppercase << std::uint32_t(c);
            break;
        }
    }
}

TEST(Unicode, CountsGraphemeClustersNotCodeUnits)
{
    EXPECT_EQ(unicode::graphemeCount(u"e\u0301"), 1);
    EXPECT_EQ(unicode::graphemeCount(u"\U0001F469\u200D\U0001F4BB!"), 2);
    EXPECT_EQ(unicode::graphemes(u"ab"), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(unicode::graphemeCount(u""), 0);
}

TEST(Unicode, IsolatesAUsersTextAndLeavesOutControlCharacters)
{
    EXPECT_EQ(unicode::isolated(u"abc"), QString::fromUtf16(u"\u2068abc\u2069"));
    // An override stays inside; control characters go, tabs and line breaks stay.
    EXPECT_EQ(unicode::isolated(u"a\u202Eb\u0001\u0007\u001B\u007F\u009Bc\td\ne\u0085f"),
              QString::fromUtf16(u"\u2068a\u202Ebc\td\ne\u0085f\u2069"));
    EXPECT_EQ(unicode::isolated(u""), QString::fromUtf16(u"\u2068\u2069"));
}

TEST(Unicode, FoldsCaseFullyAndComposes)
{
    EXPECT_EQ(unicode::foldCase(u"Straße"), QStringLiteral("strasse"));
    EXPECT_EQ(unicode::nfc(u"a\u0308"), QString(QChar(0x00E4)));
    EXPECT_TRUE(unicode::containsIgnoringCaseAndDiacritics(u"Café Müller", u"cafe mul"));
    EXPECT_FALSE(unicode::containsIgnoringCaseAndDiacritics(u"Café", u"tea"));
}

// Texts below U+0300 take a shorter way than ICU; a CJK character at the end sends the same text
// through ICU, which must agree on everything before it.
TEST(Unicode, LatinTextsGiveWhatIcuGives)
{
    QString ascii;
    QString every;
    for (char16_t c = 1; c < 0x0300; ++c)
        (c < 0x80 ? ascii : every) += QChar(c);
    every.prepend(ascii);
    const QStringList texts{ascii, every, QStringLiteral("a\r\nb\r\r\n\n"), QStringLiteral("Stra\u00DFe \u0130stanbul \u00B5"),
                            QStringLiteral("soft\u00ADhyphen"), QString()};
    const QString cjk(QChar(0x4E2D));
    for (const QString& text : texts) {
        SCOPED_TRACE(text.left(20).toStdString());
        const QString marked = text + cjk;
        QList<qsizetype> viaIcu = unicode::graphemeBoundaries(marked);
        viaIcu.removeLast();
        EXPECT_EQ(unicode::graphemeBoundaries(text), viaIcu);
        EXPECT_EQ(unicode::nfc(text) + cjk, unicode::nfc(marked));
        EXPECT_EQ(unicode::foldCase(text) + cjk, unicode::foldCase(marked));
    }
    EXPECT_EQ(unicode::graphemeCount(u"a\r\nb"), 3);
    EXPECT_EQ(unicode::foldCase(u"ABC xyz"), QStringLiteral("abc xyz"));
}

// The local check must agree with a full segmentation at every offset, also where the decision
// depends on characters further back (flag pairs, emoji sequences) or on a CR LF pair.
TEST(Unicode, BoundaryAtAnOffsetAgreesWithTheSegmentation)
{
    const QStringList texts{QStringLiteral("e\u0301a\r\nb"),
                            QStringLiteral("\U0001F1E9\U0001F1EA\U0001F1EB\U0001F1F7x"),
                            QStringLiteral("\U0001F44D\U0001F3FD \U0001F469\u200D\U0001F4BB!"),
                            QStringLiteral("\u00A9\u200D\u00A9 \u1100\u1161\u11A8 \u0915\u094D\u0937"),
                            QStringLiteral("Bericht f\u00FCr Kunde"), QStringLiteral("\u0301start"), QString()};
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        const QList<qsizetype> boundaries = unicode::graphemeBoundaries(text);
        for (qsizetype offset = -1; offset <= text.size() + 1; ++offset)
            EXPECT_EQ(unicode::isGraphemeBoundary(text, offset), boundaries.contains(offset)) << offset;
    }
}

TEST(Unicode, ComparesScalarValuesNotUtf16Units)
{
    // U+FF21 is one unit above every surrogate in UTF-16, but U+1F600 is the larger scalar.
    EXPECT_TRUE(unicode::codePointLess(u"\uFF21", u"\U0001F600"));
    EXPECT_LT(QStringView(u"\U0001F600").toString(), QStringView(u"\uFF21").toString());
    EXPECT_EQ(unicode::compareCodePoints(u"ab", u"ab"), 0);
    EXPECT_TRUE(unicode::codePointLess(u"ab", u"abc"));
}

} // namespace
} // namespace kavel
