// A tone label asks for the room of its text as it stands: a new text or a new font is measured
// anew, however often the same text was measured before in another font; short of room it
// shrinks as far as it may, then elides.
#include "ui/controls/ToneLabel.h"

#include "support/Pictures.h"
#include "support/TestSupport.h"
#include "ui/controls/SystemFont.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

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

// Short of room, a label allowed to shrink draws its text smaller down to its floor, and only
// below that elides it; one not allowed to keeps its font and elides.
TEST(ToneLabel, ShortOfRoomItShrinksToItsFloorBeforeItElides)
{
    const QString text = QStringLiteral("KavelWorklog");
    const QFont full = systemFont(20, QFont::Bold);
    const int wide = advance(full, text) + 1;
    // 17 is the floor of 0.85 of 20 pixels.
    const int atFloor = advance(systemFont(17, QFont::Bold), text) + 1;
    struct Row {
        const char* name;
        double scale;
        int width;
        int pixels;
        bool whole;
    };
    const Row rows[] = {
        {"room enough", 0.85, wide, 20, true},
        {"room for the floor", 0.85, atFloor, 17, true},
        {"narrower than the floor", 0.85, atFloor - 8, 17, false},
        {"never smaller", 1, atFloor, 20, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ToneLabel label(text);
        label.setTextFont(full);
        label.setMinimumScale(row.scale);
        label.setElides(true);
        label.resize(row.width, label.sizeHint().height());
        EXPECT_EQ(label.shownFont().pixelSize(), row.pixels);
        EXPECT_EQ(label.showsWholeText(), row.whole) << label.shownText().toStdString();
        if (!row.whole) {
            EXPECT_TRUE(label.shownText().endsWith(u'…'));
            EXPECT_LE(advance(label.shownFont(), label.shownText()), row.width);
        }
    }
}

// Accents over capitals and the hooks of small letters can reach past the font's ascent and
// descent: a label still shows all of their ink, as a picture with room to spare around the
// text shows it.
TEST(ToneLabel, ShowsTheWholeInkOfAccentedCapitalsAndLettersBelowTheLine)
{
    const QString texts[] = {QStringLiteral("RÉFÉRENCES"), QStringLiteral("ÉTÉ À ÇA"), QStringLiteral("19 grudnia"),
                             QStringLiteral("ŁÓDŹ gjpqy"), QStringLiteral("Monday")};
    for (const QFont::Weight weight : {QFont::Normal, QFont::DemiBold}) {
        for (const int pixels : {9, 10, 11, 12, 13, 17, 20}) {
            for (const QString& text : texts) {
                SCOPED_TRACE(testing::Message() << pixels << " px " << int(weight) << " " << text.toStdString());
                ToneLabel label(text);
                label.setTextFont(systemFont(pixels, weight));
                label.resize(label.sizeHint());
                QImage shown(label.size(), QImage::Format_ARGB32_Premultiplied);
                shown.fill(Qt::transparent);
                label.render(&shown, {}, {}, QWidget::DrawChildren);

                const int h = label.height();
                QImage whole(label.width() + 20, 3 * h, QImage::Format_ARGB32_Premultiplied);
                whole.fill(Qt::transparent);
                QPainter p(&whole);
                p.setFont(label.shownFont());
                p.setPen(Qt::black);
                p.drawText(QRect(0, h, label.width(), h), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, text);
                p.end();
                ASSERT_GT(test::inkOf(whole), 0);
                EXPECT_EQ(test::inkOf(shown), test::inkOf(whole));
            }
        }
    }
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
