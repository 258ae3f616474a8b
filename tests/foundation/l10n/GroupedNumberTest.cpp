// Whole numbers for people take their language's digit grouping.
#include "foundation/l10n/GroupedNumber.h"

#include "foundation/l10n/AppLocalization.h"
#include "foundation/l10n/CountText.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

// Digits are grouped in threes from the right, so 1234567 becomes 1.234.567 in German and 999 gets
// no separator. A minus sign takes no part in the grouping: -14137 gives -14,137.
TEST(GroupedNumber, EachLanguageGroupsDigitsByItsOwnRule)
{
    // The separators are compared exactly: French uses the narrow no-break space U+202F, Polish
    // the no-break space U+00A0. An ordinary space would fail here and could let a number break
    // across lines.
    const struct {
        AppLanguage language;
        std::int64_t value;
        QString text;
    } cases[] = {
        {AppLanguage::de, 999, u"999"_qs},
        {AppLanguage::de, 1006, u"1.006"_qs},
        {AppLanguage::de, 1234567, u"1.234.567"_qs},
        {AppLanguage::en, 1357, u"1,357"_qs},
        {AppLanguage::en, -14137, u"-14,137"_qs},
        {AppLanguage::fr, 1006, u"1\u202F006"_qs},
        {AppLanguage::fr, 14137, u"14\u202F137"_qs},
        // Polish leaves four digits whole and groups from five on, every group alike.
        {AppLanguage::pl, 1006, u"1006"_qs},
        {AppLanguage::pl, 14137, u"14\u00A0137"_qs},
        {AppLanguage::pl, 1234567, u"1\u00A0234\u00A0567"_qs},
        {AppLanguage::en, 0, u"0"_qs},
    };
    for (const auto& c : cases)
        EXPECT_EQ(groupedNumber(c.value, c.language), c.text) << toText(c.language).toStdString() << ' ' << c.value;
}

TEST(GroupedNumber, CountsForPeopleAreGrouped)
{
    // The Polish text puts the number last, so the grouped count must follow the placeholder of
    // the translation, not its position in the key.
    const std::pair<AppLanguage, QString> cases[] = {
        {AppLanguage::de, u"14.137 Einträge"_qs},
        {AppLanguage::en, u"14,137 entries"_qs},
        {AppLanguage::fr, u"14\u202F137 entrées"_qs},
        {AppLanguage::pl, u"Wpisy: 14\u00A0137"_qs},
    };
    for (const auto& [language, entries] : cases) {
        const test::ScopedLanguage scoped(language);
        EXPECT_EQ(l10nCount(u"%@ entries", 14137), entries) << toText(language).toStdString();
    }
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
