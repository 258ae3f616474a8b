// Texts that count take the form their language gives the count.
#include "foundation/l10n/CountText.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

// The cases sit where the languages part: French counts 0 as singular, while English takes the
// plural. In Polish the last digit alone does not decide: 22 is "few" but 12 is "many", and 21 is
// "many" although it ends in 1.
TEST(CountText, EachLanguageGivesACountItsOwnPluralForm)
{
    const struct {
        AppLanguage language;
        std::int64_t count;
        const char* form;
    } cases[] = {
        {AppLanguage::en, 0, "other"}, {AppLanguage::en, 1, "one"},   {AppLanguage::en, 2, "other"},
        {AppLanguage::de, 1, "one"},   {AppLanguage::de, 21, "other"}, {AppLanguage::fr, 0, "one"},
        {AppLanguage::fr, 1, "one"},   {AppLanguage::fr, 2, "other"},  {AppLanguage::pl, 1, "one"},
        {AppLanguage::pl, 3, "few"},   {AppLanguage::pl, 5, "many"},   {AppLanguage::pl, 12, "many"},
        {AppLanguage::pl, 22, "few"},  {AppLanguage::pl, 21, "many"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pluralForm(c.language, c.count), QString::fromLatin1(c.form))
            << toText(c.language).toStdString() << ' ' << c.count;
}

// Over the program's own table: the count's form where the table has it, else the key's row.
TEST(CountText, ACountOfOneReadsInTheSingularAndPolishCountsTakeTheirThreeForms)
{
    // One German plural key serves all cases. With German and 1 the form "one" applies, giving "1
    // Eintrag" instead of the key's own "Einträge"; with 7 the plural wording returns.
    const struct {
        AppLanguage language;
        std::int64_t count;
        const char* text;
    } cases[] = {
        {AppLanguage::en, 1, "Still incomplete · 1 entry to review"},
        {AppLanguage::en, 2, "Still incomplete · 2 entries to review"},
        {AppLanguage::de, 1, "Noch unvollständig · 1 Eintrag zu prüfen"},
        {AppLanguage::de, 7, "Noch unvollständig · 7 Einträge zu prüfen"},
        {AppLanguage::fr, 0, "Encore incomplet · 0 entrée à vérifier"},
        {AppLanguage::fr, 3, "Encore incomplet · 3 entrées à vérifier"},
        {AppLanguage::pl, 1, "Jeszcze niekompletne · 1 wpis do sprawdzenia"},
        {AppLanguage::pl, 3, "Jeszcze niekompletne · 3 wpisy do sprawdzenia"},
        {AppLanguage::pl, 5, "Jeszcze niekompletne · 5 wpisów do sprawdzenia"},
    };
    for (const auto& c : cases) {
        // l10nCount takes no language argument, so the case's language has to be in force around
        // the call. The object lives for one pass of the loop.
        test::ScopedLanguage language(c.language);
        EXPECT_EQ(l10nCount(u"Noch unvollständig · %@ Einträge zu prüfen", c.count), QString::fromUtf8(c.text));
    }
    // Stays in force to the end of the test, for the checks whose keys are English themselves.
    test::ScopedLanguage english(AppLanguage::en);
    // Filling the key as it stands would read "1 days", so a count of 1 has to find the singular
    // text even when key and language are both English.
    EXPECT_EQ(l10nCount(u"Per active day · %@ days", 1), QStringLiteral("Per active day · 1 day"));
    EXPECT_EQ(l10nCount(u"Per active day · %@ days", 4), QStringLiteral("Per active day · 4 days"));
    // Values given fill the text in place of the bare count.
    EXPECT_EQ(l10nCount(u"%@ entries", 1, {QStringLiteral("one")}), QStringLiteral("one entry"));
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
