// Percentages take their language's decimal sign and spacing.
#include "foundation/l10n/PercentText.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

// The input is already in percent, not a fraction: 29 gives "29%". The second argument fixes the
// number of decimals, so 12.34 with one decimal gives "12.3%" and 50 gives "50,0" with its zero
// kept.
TEST(PercentText, EachLanguageWritesItsOwnDecimalSignAndSpaceBeforeTheSign)
{
    // German and French expect the no-break space U+00A0 before the sign; an ordinary space would
    // not compare equal.
    const struct {
        AppLanguage language;
        double percent;
        int decimals;
        QString text;
    } cases[] = {
        {AppLanguage::en, 29, 0, QStringLiteral("29%")},
        {AppLanguage::de, 29, 0, QStringLiteral("29\u00A0%")},
        {AppLanguage::fr, 29, 0, QStringLiteral("29\u00A0%")},
        {AppLanguage::pl, 29, 0, QStringLiteral("29%")},
        {AppLanguage::en, 12.34, 1, QStringLiteral("12.3%")},
        {AppLanguage::de, -25, 1, QStringLiteral("-25,0\u00A0%")},
        {AppLanguage::fr, 50, 1, QStringLiteral("50,0\u00A0%")},
        {AppLanguage::pl, 0, 1, QStringLiteral("0,0%")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(percentText(c.percent, c.decimals, c.language), c.text)
            << toText(c.language).toStdString() << ' ' << c.percent;
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
