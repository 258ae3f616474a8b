// The two button styles: what each makes of a button in each state and look, and the buttons
// that draw with them (hover tracking, what lands on screen).
#include "ui/controls/KavelButton.h"
#include "ui/controls/KavelIconButton.h"
#include "ui/palette/Palette.h"
#include "support/FocusMarks.h"
#include "support/TestSupport.h"

#include <QEnterEvent>
#include <QHBoxLayout>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

const AppearanceLook light = AppearanceLook::light;
const AppearanceLook dark = AppearanceLook::dark;

void enter(QWidget& w)
{
    QEnterEvent e(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QCoreApplication::sendEvent(&w, &e);
}

void leave(QWidget& w)
{
    QEvent e(QEvent::Leave);
    QCoreApplication::sendEvent(&w, &e);
}

// Per channel within a step of rounding. Pictures are taken with grab(), which paints the
// widget's background role below it.
bool near(const QColor& a, const QColor& b, int tolerance = 2)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

QColor mix(const QColor& top, const QColor& below, double opacity)
{
    const auto c = [opacity](int t, int b) { return int(std::lround(t * opacity + b * (1 - opacity))); };
    return QColor(c(top.red(), below.red()), c(top.green(), below.green()), c(top.blue(), below.blue()));
}

TEST(KavelButtonStyleTest, BodyFollowsStateAndLook)
{
    struct Case {
        const char* what;
        KavelButtonStyle style;
        bool pressed;
        AppearanceLook look;
        double opacity, brightness;
    };
    const std::vector<Case> cases = {
        {"idle", {true, false, false}, false, light, 1.0, 0},
        {"hovered", {true, true, false}, false, light, 1.0, -0.025},
        {"pressed", {true, false, true}, true, dark, 0.7, 0},
        {"hovered and pressed", {true, true, true}, true, dark, 0.7, -0.025},
        {"disabled under the pointer", {false, true, false}, false, light, 0.4, 0},
        {"disabled and pressed", {false, false, true}, true, dark, 0.4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ButtonBody body = c.style.makeBody(c.pressed, c.look);
        EXPECT_DOUBLE_EQ(body.opacity, c.opacity);
        EXPECT_DOUBLE_EQ(body.brightness, c.brightness);
        EXPECT_EQ(body.font.pixelSize(), 12);
        EXPECT_EQ(body.font.weight(), QFont::DemiBold);
        EXPECT_EQ(body.padding, QMarginsF(14, 10, 14, 10));
        EXPECT_EQ(body.cornerRadius, 9);
        EXPECT_EQ(body.borderWidth, 0.75);
    }
}

TEST(KavelButtonStyleTest, ProminentKeepsTheAccentInBothLooksWhileTheBorderFollows)
{
    for (AppearanceLook look : {light, dark}) {
        const ButtonBody prominent = KavelButtonStyle{true, false, true}.makeBody(false, look);
        EXPECT_EQ(prominent.fill, QColor::fromRgb(0xC6F45A));
        EXPECT_EQ(prominent.foreground, QColor::fromRgb(0x151A16));
        EXPECT_EQ(prominent.border, Palette::kavelDeep.resolve(look, 0.25));
        const ButtonBody plain = KavelButtonStyle{true, false, false}.makeBody(false, look);
        EXPECT_EQ(plain.fill, Palette::paper.resolve(look));
        EXPECT_EQ(plain.foreground, Palette::ink.resolve(look));
        EXPECT_EQ(plain.border, Palette::line.resolve(look));
    }
    const KavelButtonStyle prominent{true, false, true};
    EXPECT_NE(prominent.makeBody(false, light).border, prominent.makeBody(false, dark).border);
}

TEST(KavelIconButtonStyleTest, HighlightOnlyWhileHoveredAndEnabled)
{
    struct Case {
        const char* what;
        KavelIconButtonStyle style;
        bool pressed;
        PaletteColor foreground;
        bool filled;
        double opacity;
    };
    const std::vector<Case> cases = {
        {"idle", {true, false}, false, Palette::muted, false, 1.0},
        {"hovered", {true, true}, false, Palette::ink, true, 1.0},
        {"pressed", {true, true}, true, Palette::ink, true, 0.6},
        {"disabled under the pointer", {false, true}, false, Palette::muted, false, 0.4},
    };
    for (AppearanceLook look : {light, dark}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            const ButtonBody body = c.style.makeBody(c.pressed, look);
            EXPECT_EQ(body.foreground, c.foreground.resolve(look));
            EXPECT_EQ(body.fill, c.filled ? Palette::line.resolve(look, 0.65) : QColor(Qt::transparent));
            EXPECT_DOUBLE_EQ(body.opacity, c.opacity);
            EXPECT_EQ(body.padding, QMarginsF());
            EXPECT_EQ(body.cornerRadius, 8);
            EXPECT_EQ(body.font.pixelSize(), 13);
        }
    }
}

TEST(KavelButtonTest, TracksHoverAndDrawsItsState)
{
    for (AppearanceLook look : {light, dark}) {
        SCOPED_TRACE(toText(look).toStdString());
        KavelButton button(QStringLiteral("Save"), true);
        button.setPalette(Palette::qtPalette(look));
        button.resize(button.sizeHint());
        // Sample beside the text, inside the rounded corners.
        const QPoint probe(4, button.height() / 2);
        EXPECT_TRUE(near(button.grab().toImage().pixelColor(probe), Palette::kavel.resolve(look)));

        enter(button);
        EXPECT_TRUE(button.isHovered());
        EXPECT_TRUE(near(button.grab().toImage().pixelColor(probe),
                         button.buttonStyle().makeBody(false, look).shifted(Palette::kavel.resolve(look))));
        leave(button);
        EXPECT_FALSE(button.isHovered());

        // Disabled: drawn at 0.4 over the background, and no hover shade under the pointer.
        button.setEnabled(false);
        enter(button);
        EXPECT_DOUBLE_EQ(button.buttonStyle().makeBody(false, look).brightness, 0);
        EXPECT_TRUE(near(button.grab().toImage().pixelColor(probe),
                         mix(Palette::kavel.resolve(look), button.palette().color(button.backgroundRole()), 0.4)));
    }
}

TEST(KavelButtonTest, SizeIsTheLabelWithItsPadding)
{
    KavelButton shortLabel(QStringLiteral("OK"));
    KavelButton longLabel(QStringLiteral("Save all changes"));
    EXPECT_GT(longLabel.sizeHint().width(), shortLabel.sizeHint().width());
    EXPECT_GE(shortLabel.sizeHint().width(), 28);
    EXPECT_GE(shortLabel.sizeHint().height(), 20 + 12);
}

// A label's shortcut marks are not drawn, as a push button does not draw them: "&&" shows one
// "&" (a name such as "R&D" given through buttonText), a single "&" nothing. Each label is
// compared with one that must look the same, in size and in every pixel, plain and wrapping.
TEST(KavelButtonTest, DrawsItsLabelWithoutItsShortcutMarks)
{
    const struct {
        const char* label;
        const char* sameAs;
    } rows[] = {
        {"&Save", "Save"},
        {"R&&D sync", "R&&&D sync"},
        {"Tom && Jerry", "Tom &&& Jerry"},
    };
    for (const auto& row : rows) {
        for (const bool wraps : {false, true}) {
            SCOPED_TRACE(testing::Message() << row.label << (wraps ? ", wrapping" : ""));
            KavelButton button(QString::fromUtf8(row.label));
            KavelButton same(QString::fromUtf8(row.sameAs));
            for (KavelButton* b : {&button, &same}) {
                b->setWrapsText(wraps);
                b->setPalette(Palette::qtPalette(light));
            }
            ASSERT_EQ(button.sizeHint(), same.sizeHint());
            EXPECT_EQ(button.minimumSizeHint(), same.minimumSizeHint());
            // Narrower than the label, so that the wrapping one wraps.
            const QSize size(wraps ? button.minimumSizeHint().width() : button.sizeHint().width(),
                             wraps ? button.heightForWidth(button.minimumSizeHint().width()) : button.sizeHint().height());
            EXPECT_EQ(button.heightForWidth(size.width()), same.heightForWidth(size.width()));
            button.resize(size);
            same.resize(size);
            EXPECT_EQ(button.grab().toImage(), same.grab().toImage());
        }
    }
    // And the marks do change what is drawn: "R&&D" is not "RD".
    KavelButton ampersand(QStringLiteral("R&&D"));
    KavelButton none(QStringLiteral("RD"));
    EXPECT_GT(ampersand.sizeHint().width(), none.sizeHint().width());
}

// The prominent button's focus ring goes around the accent fill, clear of it, so that the fill
// keeps its size; it stands out from the window in both looks, at least the 3:1 asked of a focus
// indicator, and leaves with the focus. The plain button's ring stays inside its edge.
TEST(KavelButtonTest, TheFocusRingGoesAroundTheAccentFill)
{
    for (AppearanceLook look : {light, dark}) {
        SCOPED_TRACE(toText(look).toStdString());
        QWidget window;
        window.setPalette(Palette::qtPalette(look));
        auto* row = new QHBoxLayout(&window);
        row->setSpacing(12);
        auto* button = new KavelButton(QStringLiteral("Save"), true, &window);
        auto* plain = new KavelButton(QStringLiteral("Cancel"), false, &window);
        row->addWidget(button);
        row->addWidget(plain);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        const test::FocusMark mark = test::focusMarkOf(*button, &window);
        ASSERT_TRUE(button->hasFocus());
        EXPECT_GE(mark.contrast, 3.0);
        EXPECT_EQ(mark.overWidget, 0) << "the ring runs over the fill";
        EXPECT_GT(mark.outside, 0);
        const test::FocusMark plainMark = test::focusMarkOf(*plain, &window);
        EXPECT_GT(plainMark.contrast, 1.0);
        EXPECT_EQ(plainMark.outside, 0) << "the plain ring leaves the button's bounds";
    }
}

TEST(KavelIconButtonTest, HoverFillShowsOnlyWhenEnabled)
{
    KavelIconButton button(QStringLiteral("xmark"));
    button.setPalette(Palette::qtPalette(light));
    button.setFixedSize(30, 30);
    const QPoint corner(5, 5); // inside the rounded fill, away from the symbol
    const QColor background = button.palette().color(button.backgroundRole()); // what grab() paints below
    EXPECT_TRUE(near(button.grab().toImage().pixelColor(corner), background));
    enter(button);
    EXPECT_TRUE(near(button.grab().toImage().pixelColor(corner), mix(Palette::line.resolve(light), background, 0.65)));
    button.setEnabled(false);
    EXPECT_TRUE(near(button.grab().toImage().pixelColor(corner), background));
}

} // namespace
} // namespace kavel
