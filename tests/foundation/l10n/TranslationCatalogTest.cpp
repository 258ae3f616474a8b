/*
 * Checks how tab-separated text becomes a translation table and how messages are rendered from it.
 * Small tables are written inline, go through parse, and are read back with render, which finds
 * the key's row, takes the language's cell and fills in the values. A key without a row renders as
 * itself, so several tests recognise a dropped row by getting the key back. A row holds the key,
 * English, French and Polish, with German as an optional fifth cell; without it the key serves as
 * the German text.
 */
#include "foundation/l10n/TranslationCatalog.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using Table = TranslationCatalog::Table;

// Passes the table explicitly, so the result rests on the rows a test wrote and not on the table
// built into the program.
QString render(const Table& t, const QString& key, AppLanguage l, QStringList values = {})
{
    return TranslationCatalog::render(t, LocalizedMessage(key, std::move(values)), l);
}

// The text is taken up to its first zero byte, so a table written here cannot contain one.
Table parse(const char* tsv)
{
    return TranslationCatalog::parse(QByteArray(tsv));
}

TEST(TranslationCatalog, WithoutATableEveryKeyRendersAsItselfWithItsValuesFilledIn)
{
    const Table empty;
    for (AppLanguage l : allAppLanguages) {
        EXPECT_EQ(render(empty, QStringLiteral("Heute"), l), QStringLiteral("Heute"));
        EXPECT_EQ(render(empty, QStringLiteral("%@ Min."), l, {QStringLiteral("5")}), QStringLiteral("5 Min."));
    }
}

TEST(TranslationCatalog, FillsPlaceholdersOnlyWhenTheCountMatches)
{
    struct Case {
        const char* name;
        QString text;
        QStringList values;
        QString expected;
    };
    // When the counts differ the text comes back untouched, not partly filled. Values already put
    // in are not searched again: "%@ und %@" with "%@" and "b" gives "%@ und b", whereas replacing
    // the first placeholder found each time would give "b und %@".
    const Case cases[] = {
        {"two values", QStringLiteral("%@ h %@ Min."), {QStringLiteral("1"), QStringLiteral("20")}, QStringLiteral("1 h 20 Min.")},
        {"one value short", QStringLiteral("%@ h %@ Min."), {QStringLiteral("1")}, QStringLiteral("%@ h %@ Min.")},
        {"no value", QStringLiteral("%@ Min."), {}, QStringLiteral("%@ Min.")},
        {"value without placeholder", QStringLiteral("Heute"), {QStringLiteral("x")}, QStringLiteral("Heute")},
        {"value holding a placeholder", QStringLiteral("%@ und %@"), {QStringLiteral("%@"), QStringLiteral("b")}, QStringLiteral("%@ und b")},
        {"adjacent placeholders", QStringLiteral("%@%@"), {QStringLiteral("a"), QStringLiteral("b")}, QStringLiteral("ab")},
        {"placeholder at both ends", QStringLiteral("%@-%@"), {QStringLiteral("1"), QStringLiteral("2")}, QStringLiteral("1-2")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TranslationCatalog::fill(c.text, c.values), c.expected) << c.name;
}

TEST(TranslationCatalog, ReadsCellsInTheOrderKeyEnglishFrenchPolishGerman)
{
    const Table t = parse("Heute\tToday\tAujourd'hui\tDzisiaj\n"
                          "Statistics\tStatistics\tStatistiques\tStatystyki\tStatistik\n"
                          "%@ Min.\t%@ min\t%@ min\t%@ min\n");
    EXPECT_EQ(render(t, QStringLiteral("Heute"), AppLanguage::en), QStringLiteral("Today"));
    EXPECT_EQ(render(t, QStringLiteral("Heute"), AppLanguage::de), QStringLiteral("Heute"));
    EXPECT_EQ(render(t, QStringLiteral("Heute"), AppLanguage::fr), QStringLiteral("Aujourd'hui"));
    EXPECT_EQ(render(t, QStringLiteral("Heute"), AppLanguage::pl), QStringLiteral("Dzisiaj"));
    // The key is English, so its row needs the fifth cell; without it German would show
    // "Statistics".
    EXPECT_EQ(render(t, QStringLiteral("Statistics"), AppLanguage::de), QStringLiteral("Statistik"));
    EXPECT_EQ(render(t, QStringLiteral("%@ Min."), AppLanguage::en, {QStringLiteral("5")}), QStringLiteral("5 min"));
    EXPECT_EQ(render(t, QStringLiteral("Fehlt"), AppLanguage::fr), QStringLiteral("Fehlt"));
}

TEST(TranslationCatalog, SkipsCommentsEmptyLinesAndRowsWithTheWrongCellCount)
{
    // The comment mark counts only at the very start of a line: with a space before it, the line
    // is an ordinary row whose key includes that space.
    const Table t = parse("//Kommentar\tComment\tC\tK\n"
                          " //Kommentar\tSpace\tS\tS\n"
                          "Drei\tThree\tTrois\n"
                          "Sechs\ta\tb\tc\td\te\n"
                          "\n"
                          "Leer\tEmpty\tVide\tPusty\t\n");
    EXPECT_FALSE(t.contains(QStringLiteral("//Kommentar")));
    EXPECT_EQ(render(t, QStringLiteral(" //Kommentar"), AppLanguage::en), QStringLiteral("Space"));
    // Rows of three or six cells are dropped whole, so English falls back to the key although its
    // cell was there.
    EXPECT_EQ(render(t, QStringLiteral("Drei"), AppLanguage::en), QStringLiteral("Drei"));
    EXPECT_EQ(render(t, QStringLiteral("Sechs"), AppLanguage::en), QStringLiteral("Sechs"));
    // A trailing TAB makes a fifth, empty cell: the German text is empty, with no fallback.
    EXPECT_EQ(render(t, QStringLiteral("Leer"), AppLanguage::de), QString());
    EXPECT_EQ(render(t, QStringLiteral("Leer"), AppLanguage::en), QStringLiteral("Empty"));
}

TEST(TranslationCatalog, LaterRowsWinAndEnglishTextsBecomeAliases)
{
    // The repeated key, the shared English text and the English text that equals another key are
    // all in one table, because the order of the rows decides between them.
    const Table t = parse("Heute\tToday\tx\ty\n"
                          "Heute\tToday!\tAujourd'hui\tDzisiaj\n"
                          "Morgen\tToday\tDemain\tJutro\n"
                          "Gestern\tHeute\tHier\tWczoraj\n");
    EXPECT_EQ(render(t, QStringLiteral("Heute"), AppLanguage::fr), QStringLiteral("Aujourd'hui"));
    // "Today" becomes an alias through the first row that names it, and carries the final row
    // of that row's key; the later row "Morgen" that also says "Today" changes nothing.
    EXPECT_EQ(render(t, QStringLiteral("Today"), AppLanguage::en), QStringLiteral("Today!"));
    EXPECT_EQ(render(t, QStringLiteral("Today"), AppLanguage::pl), QStringLiteral("Dzisiaj"));
    // The final row's English text leads to the key as well, next to "Today" from the replaced
    // row.
    EXPECT_EQ(render(t, QStringLiteral("Today!"), AppLanguage::fr), QStringLiteral("Aujourd'hui"));
    // An English text that is already a key leaves that key's row alone.
    EXPECT_EQ(render(t, QStringLiteral("Heute"), AppLanguage::pl), QStringLiteral("Dzisiaj"));
    // The cell found is the result and is not looked up again; a second lookup of "Heute" would
    // give "Today!".
    EXPECT_EQ(render(t, QStringLiteral("Gestern"), AppLanguage::en), QStringLiteral("Heute"));
}

TEST(TranslationCatalog, AContextTakesItsOwnRowAndFallsBackToTheKeysRow)
{
    // A context is written into the key cell, as in "day::Tag", so both meanings of "Tag" can
    // stand in one table.
    const Table t = parse("Tag\tTag\tÉtiquette\tTag\tTag\n"
                          "day::Tag\tDay\tJour\tDzień\tTag\n"
                          "Woche\tWeek\tSemaine\tTydzień\n");
    const auto inContext = [&t](const char* context, const char* key, AppLanguage l) {
        return TranslationCatalog::render(t, LocalizedMessage(QString::fromUtf8(key)), l, QString::fromUtf8(context));
    };
    EXPECT_EQ(inContext("day", "Tag", AppLanguage::en), QStringLiteral("Day"));
    EXPECT_EQ(inContext("day", "Tag", AppLanguage::de), QStringLiteral("Tag"));
    EXPECT_EQ(inContext("day", "Tag", AppLanguage::pl), QString::fromUtf8("Dzień"));
    // Without the context the key keeps its own row; a context without a row of its own, or with
    // a key the table lacks, renders as the plain key would.
    EXPECT_EQ(render(t, QStringLiteral("Tag"), AppLanguage::fr), QString::fromUtf8("Étiquette"));
    EXPECT_EQ(inContext("day", "Woche", AppLanguage::fr), QStringLiteral("Semaine"));
    // The table has no row "tag::Tag", so the plain row answers with "Tag" and not with the "Day"
    // of the other context.
    EXPECT_EQ(inContext("tag", "Tag", AppLanguage::en), QStringLiteral("Tag"));
    EXPECT_EQ(inContext("day", "Fehlt", AppLanguage::en), QStringLiteral("Fehlt"));
}

TEST(TranslationCatalog, AliasesCarryTheKeysFinalRow)
{
    // An alias copied while its first row was read would still give "x" in French. Both "Today"
    // and "Now" have to lead to the row that stands at the end.
    const Table t = parse("Heute\tToday\tx\ty\n"
                          "Heute\tNow\tAujourd'hui\tDzisiaj\n");
    EXPECT_EQ(render(t, QStringLiteral("Today"), AppLanguage::fr), QStringLiteral("Aujourd'hui"));
    EXPECT_EQ(render(t, QStringLiteral("Now"), AppLanguage::pl), QStringLiteral("Dzisiaj"));
}

TEST(TranslationCatalog, EscapesLineEndsAndCanonicalEquivalence)
{
    // The doubled backslash puts a backslash and an n into the table, which parsing turns into a
    // line end in keys and cells alike. The literal is split before "e" because a hex escape takes
    // all hex digits that follow and would swallow that letter.
    const Table t = parse("Zeile\\nzwei\tLine\\ntwo\tLigne\\ndeux\tLinia\\ndwa\r\n"
                          "Gr\xC3\xBC\xC3\x9F" "e\tGreetings\tSalutations\tPozdrowienia\r\n"
                          "Back\\slash\tB\\x\tb\tb\n");
    EXPECT_EQ(render(t, QStringLiteral("Zeile\nzwei"), AppLanguage::en), QStringLiteral("Line\ntwo"));
    // "ü" decomposed into u + combining diaeresis is the same key.
    EXPECT_EQ(render(t, QStringView(u"Gru\u0308\u00DFe").toString(), AppLanguage::fr), QStringLiteral("Salutations"));
    // A backslash before another character stays as it is, in the key and in the cell.
    EXPECT_EQ(render(t, QStringLiteral("Back\\slash"), AppLanguage::en), QStringLiteral("B\\x"));
}

TEST(TranslationCatalog, CutsLinesAtEveryLineEndCharacter)
{
    const QByteArray lf("A\ta\ta\ta\nB\tb\tb\tb\n");
    // The lines end in turn with CR LF, the line separator U+2028, the next-line character U+0085
    // and a form feed, and the last has no ending at all. An end that was missed would join two
    // lines into a row with too many cells, and both keys would be lost.
    const QByteArray mixed = QStringView(u"A\ta\ta\ta\r\nB\tb\tb\tb\u2028C\tc\tc\tc\u0085D\td\td\td\fE\te\te\te")
                                 .toString()
                                 .toUtf8();
    // Keys are case-sensitive, so the English texts "a" and "b" are new entries beside "A" and
    // "B".
    EXPECT_EQ(TranslationCatalog::parse(lf).size(), 4); // two keys, two aliases
    const Table t = TranslationCatalog::parse(mixed);
    for (const char* key : {"A", "B", "C", "D", "E"})
        EXPECT_TRUE(t.contains(QString::fromLatin1(key))) << key;
}

TEST(TranslationCatalog, InvalidUtf8GivesAnEmptyTable)
{
    // The byte 0xFF cannot occur in UTF-8. The whole input is refused, including the intact cells
    // before it, instead of a table with a replacement character in it.
    EXPECT_TRUE(TranslationCatalog::parse(QByteArray("Heute\tToday\t\xff\tx\n")).isEmpty());
}

} // namespace
} // namespace kavel
