// A label in a palette token takes the token's colour of the look it is in, again on every change.
#include "ui/controls/TokenLabel.h"

#include "support/TestSupport.h"
#include "ui/palette/Palette.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

// Compares the text colour in a label's palette with what its token resolves to in a given look.
// The tests never tell the label which look applies: they change the window's palette, the token
// or the parent, and the label has to pick up the right colour from that. The windows are never
// shown, so all of this has to work on hidden widgets.
QColor textColour(const QLabel& label) { return label.palette().color(QPalette::WindowText); }

TEST(TokenLabel, FollowsEverySwitchOfTheLookAndKeepsTheRestOfThePalette)
{
    QWidget window;
    window.setPalette(Palette::qtPalette(AppearanceLook::light));
    QLabel* label = tokenLabel(&window, 12, QFont::Normal, Palette::muted);
    for (const AppearanceLook look : {AppearanceLook::light, AppearanceLook::dark, AppearanceLook::light}) {
        SCOPED_TRACE(toText(look).toStdString());
        window.setPalette(Palette::qtPalette(look));
        EXPECT_EQ(textColour(*label), Palette::muted.resolve(look));
        // The background role still comes from the window, so setting the text colour must not
        // freeze the other roles.
        EXPECT_EQ(label->palette().color(QPalette::Window), Palette::qtPalette(look).color(QPalette::Window));
    }
}

TEST(TokenLabel, ANewTokenIsTheOneThatFollows)
{
    QWidget window;
    window.setPalette(Palette::qtPalette(AppearanceLook::light));
    QLabel* label = tokenLabel(&window, 12, QFont::Normal, Palette::muted);
    setLabelColor(*label, Palette::danger);
    EXPECT_EQ(textColour(*label), Palette::danger.resolve(AppearanceLook::light));
    // Switching after the token changed shows that the label did not go back to the muted token it
    // was created with.
    window.setPalette(Palette::qtPalette(AppearanceLook::dark));
    EXPECT_EQ(textColour(*label), Palette::danger.resolve(AppearanceLook::dark));
}

TEST(TokenLabel, TakesTheLookOfTheWindowItIsMovedInto)
{
    QWidget light;
    light.setPalette(Palette::qtPalette(AppearanceLook::light));
    QWidget dark;
    dark.setPalette(Palette::qtPalette(AppearanceLook::dark));
    QLabel* label = tokenLabel(&light, 12, QFont::Normal, Palette::muted);
    label->setParent(&dark);
    EXPECT_EQ(textColour(*label), Palette::muted.resolve(AppearanceLook::dark));
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
