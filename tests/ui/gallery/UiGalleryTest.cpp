// Renders the control gallery offscreen in both looks, writes the pictures into the build folder
// (at 1x and 2x) and checks what they show where the looks must differ or agree.
#include "ui/gallery/UiGallery.h"

#include "ui/controls/KavelButton.h"
#include "ui/controls/WorklogOverlay.h"
#include "ui/palette/Palette.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

bool near(const QColor& a, const QColor& b, int tolerance = 3)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

// The pane drawn at a pixel ratio, as on a screen of that density.
QImage render(QWidget& pane, qreal ratio)
{
    QImage image(pane.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    pane.render(&painter);
    return image;
}

TEST(UiGalleryTest, RendersBothLooksToPictures)
{
    UiGallery gallery;
    gallery.show();
    QCoreApplication::processEvents();
    const QDir out(QCoreApplication::applicationDirPath() + QStringLiteral("/gallery"));
    ASSERT_TRUE(out.mkpath(QStringLiteral(".")));

    for (AppearanceLook look : {AppearanceLook::light, AppearanceLook::dark}) {
        SCOPED_TRACE(toText(look).toStdString());
        QWidget* pane = gallery.pane(look);
        ASSERT_NE(pane, nullptr);
        const QImage picture = render(*pane, 1);
        ASSERT_TRUE(picture.save(out.filePath(toText(look) + QStringLiteral(".png"))));
        ASSERT_TRUE(render(*pane, 2).save(out.filePath(toText(look) + QStringLiteral("@2x.png"))));

        // The window background of the look.
        EXPECT_TRUE(near(picture.pixelColor(3, 3), Palette::desktop.resolve(look)));

        // An enabled, idle prominent button shows the accent, which is the same in both looks.
        const KavelButton* prominent = nullptr;
        for (const KavelButton* b : pane->findChildren<KavelButton*>()) {
            if (b->isProminent() && b->isEnabled() && !b->isHovered() && b->isVisibleTo(pane)) {
                prominent = b;
                break;
            }
        }
        ASSERT_NE(prominent, nullptr);
        const QPoint probe = prominent->mapTo(pane, QPoint(4, prominent->height() / 2));
        EXPECT_TRUE(near(picture.pixelColor(probe), QColor::fromRgb(0xC6F45A)));

        // The overlay dims its host: black at 0.32 over the look's background.
        const auto* overlay = pane->findChild<WorklogOverlay*>(QStringLiteral("galleryOverlay"));
        ASSERT_NE(overlay, nullptr);
        const QPoint corner = overlay->mapTo(pane, QPoint(2, overlay->height() - 3));
        const QColor background = Palette::desktop.resolve(look);
        const QColor dimmed(qRound(background.red() * 0.68), qRound(background.green() * 0.68),
                            qRound(background.blue() * 0.68));
        EXPECT_TRUE(near(picture.pixelColor(corner), dimmed));
        // The card in the middle of the overlay is the panel colour, with no scroll bar over it.
        const QPoint card = overlay->panel()->mapTo(pane, QPoint(overlay->panel()->width() - 6, overlay->panel()->height() / 2));
        EXPECT_TRUE(near(picture.pixelColor(card), Palette::panel.resolve(look)));
    }
}

} // namespace
} // namespace kavel
