// The symbol table: every symbol the views draw has a drawing, drawn only in the colour asked.
#include "ui/controls/SymbolImage.h"

#include "support/TestSupport.h"

#include <QIcon>
#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

// Counts the covered pixels and whether every one of them has the asked colour.
struct Coverage {
    int covered = 0;
    bool oneColour = true;
};

Coverage coverage(const QPixmap& pixmap, const QColor& color)
{
    Coverage c;
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.alpha() < 128)
                continue;
            ++c.covered;
            // Edge pixels are blended, so their colour comes back a few steps off.
            const auto near = [](int a, int b) { return std::abs(a - b) <= 8; };
            if (!near(pixel.red(), color.red()) || !near(pixel.green(), color.green()) ||
                !near(pixel.blue(), color.blue()))
                c.oneColour = false;
        }
    }
    return c;
}

TEST(SymbolImageTest, everySymbolTheViewsNameHasADrawingInOneColour)
{
    // Bundled drawings only: no desktop theme stands in for them here.
    QIcon::setThemeName(QString());
    const QColor color(0x25, 0x80, 0xC0);
    for (const char16_t* symbol :
         {u"xmark", u"calendar", u"clock", u"magnifyingglass", u"checkmark.circle", u"checkmark.circle.fill",
          u"chevron.left", u"chevron.right", u"pencil", u"arrow.left.and.right", u"arrow.turn.down.left",
          u"text.book.closed", u"pause.circle", u"exclamationmark.triangle", u"line.3.horizontal",
          u"exclamationmark.circle", u"circle.dotted", u"circle", u"circle.lefthalf.filled", u"keyboard", u"mic",
          u"menubar.rectangle", u"externaldrive", u"clock.arrow.circlepath", u"square.stack.3d.up",
          u"clock.badge.checkmark", u"trash", u"minus", u"power", u"moon.fill", u"shippingbox", u"at", u"number",
          u"xmark.circle.fill", u"line.3.horizontal.decrease.circle", u"largecircle.fill.circle", u"arrow.down.circle"}) {
        SCOPED_TRACE(QString::fromUtf16(symbol).toStdString());
        ASSERT_TRUE(SymbolImage::isKnown(symbol));
        const QPixmap image = SymbolImage::pixmap(symbol, QSize(16, 16), color, 2.0);
        EXPECT_EQ(image.size(), QSize(32, 32));
        const Coverage c = coverage(image, color);
        // A real shape, not an empty or filled square.
        EXPECT_GT(c.covered, 20);
        EXPECT_LT(c.covered, 32 * 32 * 3 / 4);
        EXPECT_TRUE(c.oneColour);
    }
}

TEST(SymbolImageTest, anUnknownSymbolDrawsNothing)
{
    EXPECT_FALSE(SymbolImage::isKnown(u"no.such.symbol"));
    EXPECT_TRUE(SymbolImage::pixmap(u"no.such.symbol", QSize(16, 16), Qt::black, 1.0).isNull());
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
