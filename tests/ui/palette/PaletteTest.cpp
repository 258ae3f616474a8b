// The palette: every token's two values, resolved through the Qt palettes of the two looks,
// the look of foreign palettes, and the reference colours' names and base colours.
#include "ui/palette/Palette.h"
#include "ui/palette/ReferenceColors.h"

#include "support/TestSupport.h"
#include "foundation/l10n/AppLocalization.h"

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

TEST(PaletteTest, EveryTokenResolvesToItsValueInEachLook)
{
    // The values are plain 0xRRGGBB. QColor::fromRgb() ignores the alpha byte and makes the colour
    // opaque, so the rows can leave it out.
    struct Row {
        const char* name;
        PaletteColor token;
        QRgb light, dark;
    };
    const std::vector<Row> rows = {
        {"ink", Palette::ink, 0x232B26, 0xEDF1EB},
        {"muted", Palette::muted, 0x657169, 0xAEB8B0},
        {"soft", Palette::soft, 0x657169, 0xAEB8B0},
        {"line", Palette::line, 0xE2E7E2, 0x414942},
        {"paper", Palette::paper, 0xF6F7F5, 0x202421},
        {"panel", Palette::panel, 0xFFFFFF, 0x282D29},
        {"input", Palette::input, 0xFFFFFF, 0x17201B},
        {"inputBorder", Palette::inputBorder, 0xB4C0B7, 0x617268},
        {"kavel", Palette::kavel, 0xC6F45A, 0xC6F45A},
        {"kavelDeep", Palette::kavelDeep, 0x98CC24, 0xB7DC72},
        {"calendar", Palette::calendar, 0xF0F3F5, 0x2C3439},
        {"calendarBorder", Palette::calendarBorder, 0xA8B7C0, 0x607685},
        {"logged", Palette::logged, 0xFFFFFF, 0x282D29},
        {"pause", Palette::pause, 0xF2F1EB, 0x36362E},
        {"current", Palette::current, 0x151A16, 0x151A16},
        {"desktop", Palette::desktop, 0xF6F7F5, 0x202421},
        {"danger", Palette::danger, 0x963D29, 0xF1A18C},
        {"warningBackground", Palette::warningBackground, 0xFFF1C7, 0x493E29},
        {"noteHint", Palette::noteHint, 0x9A742F, 0xD7B672},
    };
    // The tokens are resolved through whole Qt palettes here, the way a widget would do it with
    // its own palette, and not by naming the look.
    const QPalette light = Palette::qtPalette(AppearanceLook::light);
    const QPalette dark = Palette::qtPalette(AppearanceLook::dark);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(r.token.resolve(light), QColor::fromRgb(r.light));
        EXPECT_EQ(r.token.resolve(dark), QColor::fromRgb(r.dark));
        EXPECT_EQ(r.token.resolve(dark).alpha(), 255);
        // QColor's comparison also looks at the colour model, so the same shade held as HSV would
        // not equal the RGB values used across these tests.
        EXPECT_EQ(r.token.resolve(dark).spec(), QColor::Rgb);
    }
    // Fixed tokens have one value for both looks, which is why their two columns above are equal.
    EXPECT_TRUE(Palette::kavel.isFixed());
    EXPECT_TRUE(Palette::current.isFixed());
    // QColor keeps alpha in 16 bits, so 0.25 becomes 16384 / 65535, about 0.250004. The tolerance
    // allows for that rounding.
    EXPECT_NEAR(Palette::ink.resolve(AppearanceLook::light, 0.25).alphaF(), 0.25, 1e-4);
}

TEST(PaletteTest, ThePaletteOfALookStandsForThatLook)
{
    // A round trip: the look must be recoverable from the palette alone, because resolve() is
    // given nothing else when it takes a QPalette.
    EXPECT_EQ(lookOf(Palette::qtPalette(AppearanceLook::light)), AppearanceLook::light);
    EXPECT_EQ(lookOf(Palette::qtPalette(AppearanceLook::dark)), AppearanceLook::dark);

    // A palette of no look of ours takes the light value unless its background is dark.
    const auto withWindow = [](const QColor& c) {
        QPalette p;
        p.setColor(QPalette::Window, c);
        return p;
    };
    // Middle grey still counts as light and gives the light ink. The near-black blue in the next
    // line gives the dark one.
    EXPECT_EQ(Palette::ink.resolve(withWindow(QColor(0x80, 0x80, 0x80))), QColor::fromRgb(0x232B26));
    EXPECT_EQ(Palette::ink.resolve(withWindow(QColor(0x10, 0x10, 0x30))), QColor::fromRgb(0xEDF1EB));
}

TEST(PaletteTest, QtPaletteDrawsTextInInkOnTheDesktopColour)
{
    // The checks are spread over the active, inactive and disabled groups, because QPalette stores
    // a colour for each group separately and one of them could be missed.
    for (AppearanceLook look : {AppearanceLook::light, AppearanceLook::dark}) {
        const QPalette p = Palette::qtPalette(look);
        EXPECT_EQ(p.color(QPalette::Active, QPalette::WindowText), Palette::ink.resolve(look));
        EXPECT_EQ(p.color(QPalette::Inactive, QPalette::Text), Palette::ink.resolve(look));
        EXPECT_EQ(p.color(QPalette::Active, QPalette::Base), Palette::input.resolve(look));
        EXPECT_EQ(p.color(QPalette::Disabled, QPalette::Window), Palette::desktop.resolve(look));
        // Disabled text must differ from ink, or a disabled control would read like an enabled
        // one.
        EXPECT_NE(p.color(QPalette::Disabled, QPalette::Text), Palette::ink.resolve(look));
    }
}

TEST(ReferenceColorsTest, NamesComeFromTheCatalogueAndColoursAreFixed)
{
    // Holds the catalogue key instead of the translated name, so that the name can be looked up
    // anew under each language in the loop.
    struct Row {
        ReferenceColorToken token;
        QStringView key;
        QRgb base;
    };
    const std::vector<Row> rows = {
        {ReferenceColorToken::sage, l10nKey(u"Salbei"), 0x6F8F69},
        {ReferenceColorToken::moss, l10nKey(u"Moos"), 0x496442},
        {ReferenceColorToken::ochre, l10nKey(u"Ocker"), 0xA98032},
        {ReferenceColorToken::clay, l10nKey(u"Terrakotta"), 0xA45F49},
        {ReferenceColorToken::blue, l10nKey(u"Schieferblau"), 0x52758A},
        {ReferenceColorToken::plum, l10nKey(u"Pflaume"), 0x745D75},
    };
    for (AppLanguage language : allAppLanguages) {
        test::ScopedLanguage scoped(language);
        for (const Row& r : rows) {
            EXPECT_EQ(label(r.token), l10n(r.key)) << toText(r.token).toStdString();
            // Repeated under each language to show that the colour does not depend on it.
            EXPECT_EQ(baseColor(r.token), QColor::fromRgb(r.base));
        }
    }
    test::ScopedLanguage english(AppLanguage::en);
    // The keys are German words, so a missing English entry that fell back to its key would pass
    // the loop above and is caught here.
    EXPECT_NE(label(ReferenceColorToken::blue), QStringLiteral("Schieferblau")) << "English has its own name";
}

} // namespace
} // namespace kavel
