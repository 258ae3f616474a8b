// A tone label asks for the room of its text as it stands: a new text or a new font is measured
// anew, however often the same text was measured before in another font.
#include "ui/controls/ToneLabel.h"

#include "support/TestSupport.h"
#include "ui/controls/SystemFont.h"

#include <QFontMetrics>

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

int advance(const QFont& font, const QString& text)
{
    return QFontMetrics(font).horizontalAdvance(text);
}

TEST(ToneLabel, ItsSizeFollowsEachNewTextAndFont)
{
    const QString shortText = QStringLiteral("Mon");
    const QString longText = QStringLiteral("Monday, 17 December");
    ToneLabel label(shortText);
    label.setTextFont(systemFont(12));
    EXPECT_EQ(label.sizeHint().width(), advance(systemFont(12), shortText) + 1);
    label.setText(longText);
    EXPECT_EQ(label.sizeHint().width(), advance(systemFont(12), longText) + 1);
    label.setTextFont(systemFont(24, QFont::Bold));
    EXPECT_EQ(label.sizeHint().width(), advance(systemFont(24, QFont::Bold), longText) + 1);
    EXPECT_EQ(label.sizeHint().height(), QFontMetrics(systemFont(24, QFont::Bold)).height());

    // Another label of the same text in the first font gets the first font's room, not the last one measured.
    ToneLabel other(longText);
    other.setTextFont(systemFont(12));
    EXPECT_EQ(other.sizeHint().width(), advance(systemFont(12), longText) + 1);
    EXPECT_GT(label.sizeHint().width(), other.sizeHint().width());
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
