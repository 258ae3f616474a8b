/*
 * Tables of inputs and expected results pin down how a frame is pulled back onto a screen, where
 * the figure starts, how its position survives as text, and when navigation is locked. The tests
 * call static functions and share no objects, so cases can be added or reordered freely. A frame
 * case carries its own list of screens, and the order of that list is part of the input.
 */
#include "companion/model/CompanionNavigation.h"
#include "companion/model/KavelyDesktopGeometry.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <limits>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

// The expected frames keep their size and only the origin moves. A frame that sticks out at the
// far edges is set back by its own size: 1440 − 116 = 1324 and 875 − 140 = 735 on the laptop.
TEST(KavelyDesktopGeometry, KeepsTheFigureOnTheScreenItOverlapsMost)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const QRectF laptop(0, 0, 1440, 875);
    // The monitor begins exactly where the laptop ends, so a frame across x = 1440 overlaps both.
    // At x = 1382 each screen gets 58 of the 116, which makes the tie.
    const QRectF monitor(1440, 0, 1920, 1080);
    const struct {
        const char* name;
        QRectF frame;
        // The first entry breaks ties and takes a frame that overlaps nothing. With the monitor
        // listed first, x = 9000 ends at 1440 + 1920 − 116 = 3244.
        QList<QRectF> screens;
        QRectF expected;
    } cases[] = {
        {"no screens: unchanged, however far out", {-5000, 9000, 116, 140}, {}, {-5000, 9000, 116, 140}},
        {"inside: unchanged", {300, 200, 116, 140}, {laptop}, {300, 200, 116, 140}},
        {"beyond the start edges", {-500, -500, 116, 140}, {laptop}, {0, 0, 116, 140}},
        {"beyond the end edges", {1400, 800, 116, 140}, {laptop}, {1324, 735, 116, 140}},
        // Overlaps of 40 × 140 and 76 × 140: the second screen wins.
        {"most overlap wins", {1400, 100, 116, 140}, {laptop, monitor}, {1440, 100, 116, 140}},
        {"equal overlap keeps the earlier screen", {1382, 100, 116, 140}, {laptop, monitor}, {1324, 100, 116, 140}},
        {"no overlap goes to the first screen", {9000, 100, 116, 140}, {monitor, laptop}, {3244, 100, 116, 140}},
        {"wider than the screen ends at its start", {300, 10, 2000, 140}, {laptop}, {0, 10, 2000, 140}},
        {"taller than the screen ends at its start", {10, 300, 116, 2000}, {laptop}, {10, 0, 116, 2000}},
        {"infinite x starts from the screen's edge", {inf, 100, 116, 140}, {laptop}, {0, 100, 116, 140}},
        {"not-a-number y starts from the screen's edge", {50, nan, 116, 140}, {monitor}, {1440, 0, 116, 140}},
        {"a screen off the origin", {0, 0, 116, 140}, {{100, 50, 800, 600}}, {100, 50, 116, 140}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // QRectF compares approximately, so tiny rounding differences do not fail a case.
        EXPECT_EQ(KavelyDesktopGeometry::visibleFrame(c.frame, c.screens), c.expected);
    }
}

TEST(KavelyDesktopGeometry, StartsBottomRightAndKeepsItsPositionAsText)
{
    // Right − 140, bottom − 164 of the available area, wherever that area begins.
    EXPECT_EQ(KavelyDesktopGeometry::defaultOrigin({0, 0, 1024, 768}), QPointF(884, 604));
    // An area that begins away from zero shows that its origin is added in: 1440 + 1920 − 140 =
    // 3220 and 30 + 1050 − 164 = 916.
    EXPECT_EQ(KavelyDesktopGeometry::defaultOrigin({1440, 30, 1920, 1050}), QPointF(3220, 916));

    const struct {
        QString text;
        // Unreadable text gives (0, 0), the same result as a stored "{0, 0}".
        QPointF point;
    } reads[] = {
        {QStringLiteral("{884, 604}"), {884, 604}},
        {QStringLiteral(" { -12.5 ,3e2 } "), {-12.5, 300}},
        {QStringLiteral("{884,604}"), {884, 604}},
        {QString(), {}},
        {QStringLiteral("884, 604"), {}},
        {QStringLiteral("{884}"), {}},
        {QStringLiteral("{884, 604, 1}"), {}},
        {QStringLiteral("{x, 604}"), {}},
        {QStringLiteral("{inf, 604}"), {}},
        {QStringLiteral("{884, 604} tail"), {}},
    };
    for (const auto& r : reads)
        EXPECT_EQ(KavelyDesktopGeometry::positionFromText(r.text), r.point) << r.text.toStdString();

    EXPECT_EQ(KavelyDesktopGeometry::positionText({884, 604}), u"{884, 604}");
    // Large values are written out in plain digits, although the reader also accepts an exponent
    // such as 3e2.
    EXPECT_EQ(KavelyDesktopGeometry::positionText({-0.1, 1e6}), u"{-0.1, 1000000}");
    for (const QPointF p : {QPointF(0.1, -7), QPointF(1234.5678, 1e-3)})
        EXPECT_EQ(KavelyDesktopGeometry::positionFromText(KavelyDesktopGeometry::positionText(p)), p);
}

// The dictation's phases and targets as the dictation subsystem names them.
enum class Phase { idle, downloading, preparing, removing, recording, transcribing, cancelling, startingRecording };
// navigationLocked is called with these local enums, so it has to be generic over both types.
enum class Target { focused, title, note };

TEST(CompanionNavigation, LocksWhileDictationIsBusyOrHasATarget)
{
    EXPECT_FALSE(CompanionNavigation::navigationLocked(Phase::idle, std::optional<Target>()));
    EXPECT_TRUE(CompanionNavigation::navigationLocked(Phase::idle, std::optional(Target::note)));
    // The busy phases are listed by hand, so a phase added to the enum is tested only once it is
    // added here too.
    for (const Phase busy : {Phase::downloading, Phase::preparing, Phase::removing, Phase::recording,
                             Phase::transcribing, Phase::cancelling, Phase::startingRecording})
        EXPECT_TRUE(CompanionNavigation::navigationLocked(busy, std::optional<Target>())) << int(busy);
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
