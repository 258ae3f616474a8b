#include "ai/model/AIEntryTimeResolver.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

TEST(AIEntryTimeResolver, WordsFoldAndSplitAtEverythingButLettersAndNumbers)
{
    const struct {
        QString text;
        std::vector<const char16_t*> words;
    } cases[] = {
        {QString(), {}},
        {QStringLiteral(" ,.–!? "), {}},
        {QStringLiteral("Daily-Stand-up"), {u"daily", u"stand", u"up"}},
        {QStringLiteral("Ósmej  Straße"), {u"osmej", u"strasse"}},
        {QStringLiteral("9:30 Uhr"), {u"9", u"30", u"uhr"}},
        {QStringLiteral("l’équipe B2B"), {u"l", u"equipe", u"b2b"}},
        {QStringLiteral("Spotkanie z Łukaszem"), {u"spotkanie", u"z", u"łukaszem"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        QStringList expected;
        for (const char16_t* word : c.words)
            expected.append(QString::fromUtf16(word));
        EXPECT_EQ(AIEntryTimeResolver::words(c.text), expected);
    }
}

TEST(AIEntryTimeResolver, ContainsWholeWordRunsOnly)
{
    const struct {
        QString text;
        QString name;
        bool contained;
    } cases[] = {
        {QStringLiteral("bis zum Daily gearbeitet"), QStringLiteral("daily"), true},
        {QStringLiteral("Review mit dem Kunden-Team"), QStringLiteral("kunden team"), true},
        {QStringLiteral("Réunion d'équipe"), QStringLiteral("REUNION D EQUIPE"), true},
        {QStringLiteral("Dailyrunde"), QStringLiteral("Daily"), false},
        {QStringLiteral("Team Kunden"), QStringLiteral("Kunden Team"), false},
        {QStringLiteral("anything"), QStringLiteral(" - "), false},
        {QString(), QString(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString(c.text + u" / " + c.name).toStdString());
        EXPECT_EQ(AIEntryTimeResolver::contains(c.text, c.name), c.contained);
    }
}

TEST(AIEntryTimeResolver, SimilarityMatchesRunsOfUpToFiveWords)
{
    const struct {
        QString a;
        QString b;
        double score;
    } cases[] = {
        {QStringLiteral("Daily Standup"), QStringLiteral("09:00 daily-stand-up mit Team"), 1.0},
        {QStringLiteral("Café"), QStringLiteral("Pause im CAFE"), 1.0},
        {QStringLiteral("Dayly"), QStringLiteral("Daily"), 0.8},
        {QStringLiteral("abcdef"), QStringLiteral("a b c d e f"), 5.0 / 6.0},
        {QStringLiteral("abcde"), QStringLiteral("a b c d e f"), 1.0},
        {QStringLiteral("---"), QStringLiteral("anything"), 0.0},
        {QStringLiteral("Daily"), QString(), 0.0},
        {QString(161, u'a'), QString(161, u'a'), 0.0},
        // A character of several code points counts as one: Hangul syllables decompose into two
        // or three jamo, an old-style syllable with a doubled initial into four.
        {QString::fromUtf16(u"\uD55C"), QString::fromUtf16(u"\uD55A"), 0.0},
        {QString::fromUtf16(u"\uD55Cx"), QString::fromUtf16(u"\uD55Cx"), 1.0},
        {QString::fromUtf16(u"\u1100\uD55Cx"), QString::fromUtf16(u"\u1100\uD55Ax"), 0.5},
        {QString::fromUtf16(u"\u1100\uD55Cx"), QString::fromUtf16(u"\u1100\uD55Cx"), 1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString(c.a + u" / " + c.b).toStdString());
        EXPECT_DOUBLE_EQ(AIEntryTimeResolver::similarity(c.a, c.b), c.score);
    }
    EXPECT_DOUBLE_EQ(AIEntryTimeResolver::similarity(QString(160, u'a'), QString(160, u'a')), 1.0);
    // Not symmetric: a short needle fits inside a longer title, not the other way round.
    EXPECT_DOUBLE_EQ(AIEntryTimeResolver::similarity(QStringLiteral("Review"), QStringLiteral("Code Review Kunde")), 1.0);
    EXPECT_LT(AIEntryTimeResolver::similarity(QStringLiteral("Code Review Kunde"), QStringLiteral("Review")), 0.5);
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
