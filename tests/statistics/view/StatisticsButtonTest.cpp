// The statistics screen's buttons mark the keyboard focus as the other buttons do: a ring of two
// points that stands out from the fill, the lime accent's too, in both looks.
#include "statistics/view/StatisticsButton.h"

#include "support/FocusMarks.h"
#include "support/Pictures.h"
#include "ui/palette/Palette.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QTest>

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

// How many pixels in from the left edge, on the middle row, the focus changes with at least the
// 3:1 contrast asked of a focus indicator.
int ringWidth(QWidget& button)
{
    button.setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    const QImage focused = button.grab().toImage();
    button.clearFocus();
    QCoreApplication::processEvents();
    const QImage plain = button.grab().toImage();
    const int y = plain.height() / 2;
    int width = 0;
    for (int x = 0; x < std::min(6, plain.width()); ++x)
        width += test::contrastRatio(plain.pixelColor(x, y), focused.pixelColor(x, y)) >= 3.0;
    return width;
}

TEST(StatisticsButtonTest, TheFocusRingIsTwoPointsWideAndStandsOutOnEveryFill)
{
    for (AppearanceLook look : {AppearanceLook::light, AppearanceLook::dark}) {
        for (StatisticsButton::Look kind : {StatisticsButton::Look::prominent, StatisticsButton::Look::standard}) {
            SCOPED_TRACE(toText(look).toStdString() + (kind == StatisticsButton::Look::prominent ? " prominent" : " standard"));
            QWidget window;
            window.setPalette(Palette::qtPalette(look));
            auto* row = new QHBoxLayout(&window);
            auto* button = new StatisticsButton(kind, QStringLiteral("Export report"), QString(), &window);
            button->setFocusPolicy(Qt::StrongFocus);
            row->addWidget(button);
            window.show();
            window.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
            EXPECT_GE(ringWidth(*button), 2);
            EXPECT_GE(test::focusMarkOf(*button).contrast, 3.0);
            test::savePicture(window, QStringLiteral("statistics-button-focus-%1-%2")
                                          .arg(toText(look), kind == StatisticsButton::Look::prominent ? u"prominent" : u"standard"));
        }
    }
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
