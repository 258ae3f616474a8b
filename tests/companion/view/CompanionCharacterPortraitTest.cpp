// Without OpenGL the companion's figure is its portrait, badge included.
#include "companion/figure/CompanionCharacterView.h"
#include "companion/figure/KavelySceneView.h"
#include "support/Pictures.h"

#include <QGuiApplication>
#include <QImage>

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace test;

TEST(CompanionCharacterPortrait, StandsInForTheFigureWithoutOpenGL)
{
    ASSERT_EQ(QGuiApplication::platformName(), u"offscreen");
    EXPECT_FALSE(KavelySceneView::openGLAvailable());
    CompanionCharacterView character([] { return false; });
    character.resize(108, 112);
    character.setState(CompanionCue::resting, 0.4, false);
    EXPECT_EQ(character.sceneView(), nullptr);
    ASSERT_NE(character.portrait(), nullptr);
    EXPECT_EQ(character.portrait()->objectName(), u"CompanionCharacter");
    character.show();
    savePicture(character, QStringLiteral("companion-character-portrait"));

    // The portrait alone: the window under it paints a background of its own.
    const QImage resting = character.portrait()->grab().toImage();
    const QColor body = resting.pixelColor(66, 75);
    EXPECT_GT(body.green(), body.red());
    EXPECT_GT(body.green(), 2 * body.blue());
    EXPECT_EQ(resting.pixelColor(1, 1).alpha(), 0);
    EXPECT_EQ(resting.pixelColor(1, 110).alpha(), 0);
    // The sleeping cue's badge at the top trailing corner; none for plain work.
    EXPECT_EQ(resting.pixelColor(95, 11).alpha(), 255);
    character.setState(CompanionCue::working, 0, false);
    EXPECT_EQ(character.portrait()->grab().toImage().pixelColor(95, 11).alpha(), 0);
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
