/*
 * Checks the figure's motion from single poses up to the choice of clips. A clip is a gesture plus
 * a zero-based choreography; sampling it at a time gives a pose, and the tests compare that pose
 * with values worked out by hand from the same formulas. The catalogue of clips and the gestures
 * listed for a cue then serve as the reference for the director, which deals clips from a bag.
 * Random sources are seeded or constant, so a failure can be repeated. The director carries its
 * bag and last clip from call to call, so the order of calls matters in its tests.
 */
#include "companion/model/KavelyMotionDirector.h"
#include "companion/model/KavelyMotionLibrary.h"
#include "support/TestSupport.h"

#include <QRandomGenerator>
#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using G = KavelyGesture;
constexpr double pi = std::numbers::pi;
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

void expectNear(const KavelyPose& actual, const KavelyPose& expected)
{
    // Flattens a pose so that one loop can compare it. The position in this list is the number a
    // failure prints, for example 5 for headRoll and 14 for antenna. A field added to KavelyPose
    // stays unchecked until it is listed here.
    const auto fields = [](const KavelyPose& p) {
        return std::array{p.yaw,      p.pitch,     p.roll, p.headYaw, p.headPitch, p.headRoll, p.leftArm, p.rightArm,
                          p.leftFoot, p.rightFoot, p.lift, p.shift,   p.breath,    p.eyes,     p.antenna};
    };
    const auto a = fields(actual);
    const auto e = fields(expected);
    for (std::size_t i = 0; i < a.size(); ++i)
        EXPECT_NEAR(a[i], e[i], 1e-9) << "field " << i;
}

// Builds a pose from the named fields and leaves the rest at their defaults, so an expected value
// also states that nothing else moved. Defaults are not all zero: eyes and breath rest at 1, the
// right arm at 0.22.
KavelyPose pose(std::initializer_list<std::pair<double KavelyPose::*, double>> fields)
{
    KavelyPose p;
    for (const auto& [field, value] : fields)
        p.*field = value;
    return p;
}

TEST(KavelyMotionLibrary, SamplesTheGesturesWithTheirChoreographies)
{
    // The antenna follows 0.13 · envelope · sin(4π · r − 0.4), where r is the elapsed fraction of
    // the clip. At r = 0.5 the envelope is 1 and 4π · r is a full turn, which leaves sin(−0.4).
    const double antennaAtMiddle = 0.13 * std::sin(-0.4);
    const struct {
        const char* name;
        KavelyClip clip;
        // Times are chosen as fractions of a clip's duration, which depends on the choreography:
        // 1.3 and 2.6 are a quarter and a half of 5.2, 3.2 is half of 6.4, and 1.2 is a quarter of
        // 4.8. Changing a duration shifts these cases to another point of the motion.
        double time;
        bool moving;
        // The level cases sample at time 0, where the envelope is 0, so the antenna shows the
        // level alone: 0.18 times the clamped level. Both −1 and NaN count as silence.
        double audio;
        KavelyPose expected;
    } cases[] = {
        // The middle of a wave: envelope 1, swing 0; the head's tilt scaled by 0.72.
        {"wave.1 at its middle", {G::wave, 0}, 2.6, true, 0,
         pose({{&KavelyPose::rightArm, 1.87}, {&KavelyPose::headRoll, -0.09 * 0.72}, {&KavelyPose::antenna, antennaAtMiddle}})},
        // A quarter in: envelope 0.5, swing 0.5 at the single frequency.
        {"lookAround.1 at a quarter", {G::lookAround, 0}, 1.3, true, 0,
         pose({{&KavelyPose::yaw, 0.11}, {&KavelyPose::headYaw, 0.42 * 0.5 * 0.72}, {&KavelyPose::headRoll, 0.02 * 0.72},
               {&KavelyPose::rightFoot, 0.0125}, {&KavelyPose::antenna, 0.065 * std::sin(pi - 0.4)}})},
        // Choreography 1 mirrors the turn and shifts the head the other way.
        {"lookAround.2 at its middle", {G::lookAround, 1}, 3.2, true, 0,
         pose({{&KavelyPose::yaw, -0.22}, {&KavelyPose::headYaw, -0.12 * 0.88}, {&KavelyPose::leftFoot, 0},
               {&KavelyPose::antenna, antennaAtMiddle}})},
        // Choreography 2 doubles the swing: at a quarter it is back at 0.
        {"lookAround.3 at a quarter", {G::lookAround, 2}, 1.2, true, 0,
         pose({{&KavelyPose::yaw, 0.11}, {&KavelyPose::leftArm, -0.28}, {&KavelyPose::antenna, 0.065 * std::sin(pi - 0.4)}})},
        // The blink closes the eyes to 0.04 exactly at its moment.
        {"breathe.1 blinking", {G::breathe, 0}, 0.22 * 5.2, true, 0,
         [] {
             const double r = 0.22;
             // The envelope sin²(πr) rises from 0 to 1 and falls back to 0, so a clip starts and
             // ends without a jump. At r = 0.22 it is about 0.406.
             const double w = std::pow(std::sin(pi * r), 2);
             const double y = w * std::sin(2 * pi * r);
             return pose({{&KavelyPose::headPitch, -0.09 * w * 0.72}, {&KavelyPose::headRoll, 0.04 * w * 0.72},
                          {&KavelyPose::rightFoot, 0.025 * y}, {&KavelyPose::breath, 1 + 0.025 * w * std::sin(4 * pi * r) + 0.035 * w},
                          {&KavelyPose::eyes, 0.04}, {&KavelyPose::antenna, 0.13 * w * std::sin(4 * pi * r - 0.4)}});
         }()},
        // Ends: the envelope is gone; a spin or twirl has made one full turn, mirrored or not.
        {"spin.1 at its end", {G::spin, 0}, 5.2, true, 0, pose({{&KavelyPose::yaw, 2 * pi}})},
        {"spin.2 long after its end", {G::spin, 1}, 100, true, 0, pose({{&KavelyPose::yaw, -2 * pi}})},
        {"twirl.1 at its end", {G::twirl, 0}, 5.2, true, 0, pose({{&KavelyPose::yaw, -2 * pi}})},
        {"cheer.4 at its start", {G::cheer, 3}, 0, true, 0, KavelyPose()},
        // A time before the start or not finite is the start, even +∞.
        {"spin.1 at a negative time", {G::spin, 0}, -3, true, 0, KavelyPose()},
        {"spin.1 at +infinity", {G::spin, 0}, inf, true, 0, KavelyPose()},
        {"spin.1 at NaN", {G::spin, 0}, nan, true, 0, KavelyPose()},
        // Sleep keeps its tilt and closed eyes, moving (tilt scaled by the head) or still.
        {"sleep.1 at its start", {G::sleep, 0}, 0, true, 0,
         pose({{&KavelyPose::headRoll, -0.072}, {&KavelyPose::eyes, 0.07}})},
        {"sleep.1 at its blink", {G::sleep, 0}, 0.22 * 5.2, true, 0,
         [] {
             // Same envelope and moment as the breathe case, but the eyes stay at 0.07 instead of
             // blinking to 0.04. The tilt of −0.1 is not multiplied by the envelope, so it is
             // already there at time 0 as −0.1 · 0.72 = −0.072.
             const double w = std::pow(std::sin(pi * 0.22), 2);
             return pose({{&KavelyPose::headRoll, (-0.1 + 0.04 * w) * 0.72}, {&KavelyPose::eyes, 0.07},
                          {&KavelyPose::rightFoot, 0.025 * w * std::sin(2 * pi * 0.22)},
                          {&KavelyPose::breath, 1 + 0.035 * w * std::sin(2 * pi * 0.22)},
                          {&KavelyPose::antenna, 0.13 * w * std::sin(4 * pi * 0.22 - 0.4)}});
         }()},
        {"sleep.3 held still", {G::sleep, 2}, 2.4, false, 1, pose({{&KavelyPose::headRoll, -0.1}, {&KavelyPose::eyes, 0.07}})},
        {"wave.1 held still", {G::wave, 0}, 2.6, false, 1, KavelyPose()},
        // Only the listening gestures raise the antenna with the level, clamped to 0 ... 1.
        {"listenNod.1 loud", {G::listenNod, 0}, 0, true, 3, pose({{&KavelyPose::antenna, 0.18}})},
        {"listenLean.1 at half", {G::listenLean, 0}, 0, true, 0.5, pose({{&KavelyPose::antenna, 0.09}})},
        {"listenNod.1 negative", {G::listenNod, 0}, 0, true, -1, KavelyPose()},
        {"listenNod.1 NaN", {G::listenNod, 0}, 0, true, nan, KavelyPose()},
        {"ponder.1 ignores the level", {G::ponder, 0}, 0, true, 1, KavelyPose()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectNear(KavelyMotionLibrary::sample(c.clip, c.time, c.moving, c.audio), c.expected);
    }
}

TEST(KavelyMotionLibrary, ListsEveryClipAndEachCuesGestures)
{
    const std::vector<KavelyClip>& clips = KavelyMotionLibrary::clips();
    ASSERT_EQ(clips.size(), 120u);
    EXPECT_EQ(clips.front().id(), QStringLiteral("breathe.1"));
    // Clips are grouped by gesture, five choreographies to each one checked here, so the gesture
    // at position 8 starts at index 40. The number in an id is the choreography plus one.
    EXPECT_EQ(clips[8 * 5].id(), QStringLiteral("wave.1"));
    EXPECT_EQ(clips[8 * 5 + 4].id(), QStringLiteral("wave.5"));
    EXPECT_EQ(clips.back().id(), QStringLiteral("sleep.5"));
    // The extra parentheses are needed: the preprocessor would otherwise split the macro's
    // arguments at the comma inside the braces.
    EXPECT_DOUBLE_EQ((KavelyClip{G::sleep, 3}.duration()), 7.2);
    EXPECT_DOUBLE_EQ((KavelyClip{G::wave, 2}.duration()), 4.8);

    // Joins the gestures in the order the library lists them, so a mere reordering fails too. That
    // order is not the clip order: thinking lists ponder first, yet its unshuffled bag begins with
    // headTilt.1.
    const auto names = [](CompanionCue cue) {
        QStringList out;
        for (const KavelyGesture g : KavelyMotionLibrary::gestures(cue))
            out.append(toText(g));
        return out.join(u' ');
    };
    const QString asking = QStringLiteral("headTilt peek point shrug");
    const QString thinking = QStringLiteral("ponder antennaThink headTilt");
    EXPECT_EQ(names(CompanionCue::welcome), QStringLiteral("wave bow helloTurn turnLook lookAround"));
    EXPECT_EQ(names(CompanionCue::working),
              QStringLiteral("breathe lookAround lookUp lookDown shoulderRoll sway footTap turnLook"));
    EXPECT_EQ(names(CompanionCue::resting), QStringLiteral("sleep"));
    EXPECT_EQ(names(CompanionCue::askTitle), asking);
    EXPECT_EQ(names(CompanionCue::askPoint), asking);
    EXPECT_EQ(names(CompanionCue::calendar), asking);
    EXPECT_EQ(names(CompanionCue::review), thinking);
    EXPECT_EQ(names(CompanionCue::thinking), thinking);
    EXPECT_EQ(names(CompanionCue::attention), thinking);
    EXPECT_EQ(names(CompanionCue::listening), QStringLiteral("listenNod listenLean"));
    EXPECT_EQ(names(CompanionCue::celebrating), QStringLiteral("cheer hop spin twirl"));
}

TEST(KavelyPose, BlendClampsItsFraction)
{
    const KavelyPose from;
    const KavelyPose to = pose({{&KavelyPose::yaw, 1}, {&KavelyPose::rightArm, 2.22}, {&KavelyPose::eyes, 0}});
    EXPECT_EQ(KavelyPose::blend(from, to, 1.5), to);
    EXPECT_EQ(KavelyPose::blend(from, to, -1), from);
    // NaN passes no ordinary range comparison, so it needs a defined outcome; here it counts as 0
    // and gives the starting pose.
    EXPECT_EQ(KavelyPose::blend(from, to, nan), from);
    // The right arm goes from its default 0.22 towards 2.22, so a quarter of the way is 0.22 +
    // 0.25 · 2 = 0.72. The eyes go from 1 to 0 and reach 0.75.
    expectNear(KavelyPose::blend(from, to, 0.25),
               pose({{&KavelyPose::yaw, 0.25}, {&KavelyPose::rightArm, 0.72}, {&KavelyPose::eyes, 0.75}}));
}

// Returns the ids in clip order, whatever the order of the gestures passed in; callers that
// compare with a dealt bag sort both sides first.
QStringList idsOf(std::span<const KavelyGesture> gestures)
{
    QStringList out;
    for (const KavelyClip& clip : KavelyMotionLibrary::clips()) {
        if (std::find(gestures.begin(), gestures.end(), clip.gesture) != gestures.end())
            out.append(clip.id());
    }
    return out;
}

TEST(KavelyMotionDirector, PlaysEachClipOfABagOnceAndNeverOneTwiceInARow)
{
    for (const quint32 seed : {1u, 7u, 2024u}) {
        QRandomGenerator random(seed);
        // The lambda holds the generator by reference, so the generator is declared first and
        // outlives the director.
        KavelyMotionDirector director([&](quint32 bound) { return random.bounded(bound); });
        // Kept outside the cue and refill loops, so the check for repeats also covers the step
        // from one bag to the next and from one cue to the next.
        QString last;
        for (const CompanionCue cue : allCompanionCues) {
            SCOPED_TRACE(toText(cue).toStdString() + " seed " + std::to_string(seed));
            QStringList all = idsOf(KavelyMotionLibrary::gestures(cue));
            all.sort();
            // Many refills in a row: each bag is the cue's clips exactly once.
            for (int refill = 0; refill < 20; ++refill) {
                QStringList bag;
                for (qsizetype i = 0; i < all.size(); ++i) {
                    const QString id = director.next(cue).id();
                    EXPECT_NE(id, last);
                    last = id;
                    bag.append(id);
                }
                bag.sort();
                // Comparing sorted lists of equal length catches both a clip dealt twice and one
                // left out. For resting this means sleep.1 to sleep.5 in each round of five draws.
                EXPECT_EQ(bag, all);
            }
        }
    }
}

TEST(KavelyMotionDirector, ACueChangeStartsANewBagWithoutRepeatingTheLastClip)
{
    QRandomGenerator random(42);
    KavelyMotionDirector director([&](quint32 bound) { return random.bounded(bound); });
    // Cues that share gestures and cues that share all of them, switched at random.
    const CompanionCue cues[] = {CompanionCue::review, CompanionCue::thinking, CompanionCue::askTitle,
                                 CompanionCue::attention, CompanionCue::calendar};
    QString last;
    for (int i = 0; i < 2000; ++i) {
        // The same generator picks the cue and feeds the director, so one seed fixes the whole
        // run. The bound must match the number of cues in the array. Drawing the same cue again
        // continues its bag instead of starting a new one.
        const CompanionCue cue = cues[random.bounded(5u)];
        const KavelyClip clip = director.next(cue);
        const auto gestures = KavelyMotionLibrary::gestures(cue);
        EXPECT_NE(std::find(gestures.begin(), gestures.end(), clip.gesture), gestures.end());
        // Review, thinking and attention share all their gestures, and headTilt also belongs to
        // askTitle and calendar, so a repeat is possible after a switch between any two of these
        // cues.
        EXPECT_NE(clip.id(), last);
        last = clip.id();
    }

    // A source that never shuffles: each bag lies in clip order and is handed out from its end.
    // The thinking cue's bag would start with the clip the review cue just played; it is swapped
    // with the bag's first.
    KavelyMotionDirector unshuffled([](quint32) { return 0u; });
    EXPECT_EQ(unshuffled.next(CompanionCue::review).id(), QStringLiteral("antennaThink.5"));
    EXPECT_EQ(unshuffled.next(CompanionCue::thinking).id(), QStringLiteral("headTilt.1"));
    // Three gestures with five clips each make a bag of 15, and one has been dealt. After the swap
    // antennaThink.5 waits at the front, so the next draw from the end is antennaThink.4.
    EXPECT_EQ(unshuffled.bag().size(), 14u);
    EXPECT_EQ(unshuffled.next(CompanionCue::thinking).id(), QStringLiteral("antennaThink.4"));
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
