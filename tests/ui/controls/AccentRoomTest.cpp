// Every label that wraps shows the accents over the capitals of its first line and the hooks
// below its last whole, as tall as its lines are.
#include "ui/controls/AccentRoom.h"

#include "support/Pictures.h"
#include "support/TestSupport.h"
#include "ui/controls/LineLimitedLabel.h"
#include "ui/controls/SystemFont.h"
#include "ui/controls/TokenLabel.h"
#include "ui/palette/Palette.h"

#include <QImage>
#include <QLabel>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace kavel {
namespace KAVEL_TEST_SCOPE {


// The label at `width`, as tall as it asks to be there.
QImage picture(QLabel& label, int width)
{
    label.resize(width, label.heightForWidth(width));
    QImage shown(label.size(), QImage::Format_ARGB32_Premultiplied);
    shown.fill(Qt::transparent);
    label.render(&shown, {}, {}, QWidget::DrawChildren);
    return shown;
}

TEST(AccentRoom, EveryWrappingLabelShowsTheWholeInkOfItsFirstAndLastLines)
{
    const QString text = QStringLiteral("Übung Änderung Österreich ÉÀ Ż gją");
    struct Kind {
        const char* name;
        std::function<QLabel*(const QFont&)> make;
    };
    const Kind kinds[] = {
        {"plain",
         [](const QFont& font) {
             auto* label = new QLabel;
             label->setFont(font);
             wrapWords(*label);
             return label;
         }},
        {"overlay", [](const QFont& font) { return wrappedOverlayLabel(QString(), font, std::nullopt, nullptr); }},
        {"token",
         [](const QFont& font) {
             QLabel* label = wrappedTokenLabel(nullptr, font.pixelSize(), font.weight(), Palette::ink);
             label->setFont(font);
             return label;
         }},
        {"token with a symbol",
         [](const QFont& font) {
             QLabel* label = wrappedTokenLabel(nullptr, font.pixelSize(), font.weight(), Palette::ink);
             label->setFont(font);
             setLabelSymbol(*label, QStringLiteral("lock.shield"));
             return label;
         }},
        {"language",
         [](const QFont& font) {
             QLabel* label =
                 languageLabel([] { return QString(); }, font.pixelSize(), font.weight(), Palette::ink, nullptr);
             label->setFont(font);
             return label;
         }},
        {"line limited",
         [](const QFont& font) {
             auto* label = new LineLimitedLabel(3);
             label->setFont(font);
             return label;
         }},
        // Made in one font and shown in another: the room follows the font.
        {"refonted",
         [](const QFont& font) {
             auto* label = new QLabel;
             label->setFont(systemFont(30));
             wrapWords(*label);
             label->setFont(font);
             return label;
         }},
    };
    for (const Kind& kind : kinds) {
        for (const QFont::Weight weight : {QFont::Normal, QFont::DemiBold}) {
            for (const int pixels : {11, 12, 13, 15, 17}) {
                SCOPED_TRACE(testing::Message() << kind.name << " " << pixels << " px " << int(weight));
                const QFont font = systemFont(pixels, weight);
                std::unique_ptr<QLabel> label(kind.make(font));
                label->setText(text);
                // The same label with room to spare above and below shows all of the ink.
                std::unique_ptr<QLabel> spacious(kind.make(font));
                spacious->setText(text);
                const QMargins own = spacious->contentsMargins();
                spacious->setContentsMargins(own.left(), own.top() + 10, own.right(), own.bottom() + 10);

                const int width = QFontMetrics(font).horizontalAdvance(text) * 2 / 3;
                const QImage shown = picture(*label, width);
                const QImage whole = picture(*spacious, width);
                ASSERT_GT(label->height(), 2 * QFontMetrics(font).height() - 1) << "wraps onto two lines";
                ASSERT_GT(test::inkOf(whole), 0);
                EXPECT_EQ(test::inkOf(shown), test::inkOf(whole));
                if (pixels == 12 && weight == QFont::Normal)
                    test::savePicture(*label, QStringLiteral("accent-room-") +
                                                  QString::fromLatin1(kind.name).replace(u' ', u'-'));
            }
        }
    }
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
