/*
 * Computes the figure's motion: a clip pairs a gesture with a choreography, and each pose is
 * worked out from the clip and a time alone, with no state kept between calls. The cue table names
 * the gestures and the clip list holds every pairing, from which a caller such as
 * KavelyMotionDirector filters those of its cue. Sampling first derives a few shared curves from
 * the clip's progress, lets the gesture set its fields, adds the choreography's accents on top,
 * and last scales the head and adds the sound's share.
 */
#include "companion/model/KavelyMotionLibrary.h"

#include "companion/model/KavelyChoreography.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace kavel {

namespace {

using G = KavelyGesture;
constexpr double pi = std::numbers::pi;

// The order within these lists does not affect KavelyMotionDirector, which only tests membership.
// Each listed gesture brings all its choreographies: with five of them, sleep alone gives resting
// five clips. A gesture may serve several cues, as headTilt does.
constexpr std::array welcomeGestures{G::wave, G::bow, G::helloTurn, G::turnLook, G::lookAround};
constexpr std::array workingGestures{G::breathe, G::lookAround, G::lookUp,  G::lookDown,
                                     G::shoulderRoll, G::sway, G::footTap, G::turnLook};
constexpr std::array restingGestures{G::sleep};
constexpr std::array askingGestures{G::headTilt, G::peek, G::point, G::shrug};
constexpr std::array thinkingGestures{G::ponder, G::antennaThink, G::headTilt};
constexpr std::array listeningGestures{G::listenNod, G::listenLean};
constexpr std::array celebratingGestures{G::cheer, G::hop, G::spin, G::twirl};

double square(double v)
{
    return v * v;
}

// 6R⁵ − 15R⁴ + 10R³: 0 at 0, 1 at 1, flat at both ends.
double smootherStep(double r)
{
    // Halfway, r = 0.5 gives 0.125 · (0.5 · (3 − 15) + 10) = 0.5.
    return r * r * r * (r * (6 * r - 15) + 10);
}

} // namespace

// Built on the first call and kept, so the reference stays valid. The cast needs the gesture
// values to run from 0 without gaps; clip (g, c) then sits at g · kavelyChoreographyCount + c.
const std::vector<KavelyClip>& KavelyMotionLibrary::clips()
{
    static const std::vector<KavelyClip> all = [] {
        std::vector<KavelyClip> out;
        out.reserve(kavelyGestureCount * kavelyChoreographyCount);
        for (int g = 0; g < kavelyGestureCount; ++g) {
            for (int c = 0; c < kavelyChoreographyCount; ++c)
                out.push_back({static_cast<KavelyGesture>(g), c});
        }
        return out;
    }();
    return all;
}

// The spans view constant arrays of static lifetime, so callers may keep them.
std::span<const KavelyGesture> KavelyMotionLibrary::gestures(CompanionCue cue)
{
    switch (cue) {
    case CompanionCue::welcome:
        return welcomeGestures;
    case CompanionCue::working:
        return workingGestures;
    case CompanionCue::resting:
        return restingGestures;
    case CompanionCue::askTitle:
    case CompanionCue::askPoint:
    case CompanionCue::calendar:
        return askingGestures;
    case CompanionCue::review:
    case CompanionCue::thinking:
    case CompanionCue::attention:
        return thinkingGestures;
    case CompanionCue::listening:
        return listeningGestures;
    case CompanionCue::celebrating:
        return celebratingGestures;
    }
    // Reached only by a value outside the listed cues.
    return workingGestures;
}

KavelyPose KavelyMotionLibrary::sample(const KavelyClip& clip, double time, bool moving, double audio)
{
    KavelyPose p;
    // Returns before time, choreography and sound are looked at, so a still figure neither blinks
    // nor sways.
    if (!moving) {
        if (clip.gesture == G::sleep) {
            p.headRoll = -0.1;
            p.eyes = 0.07;
        }
        return p;
    }
    const KavelyChoreography& c = kavelyChoreography(clip.choreography);
    const double s = c.mirror;
    // The finite test comes first because clamp would let NaN through into every field. The
    // division needs a duration above zero.
    const double r = std::isfinite(time) ? std::clamp(time / c.duration, 0.0, 1.0) : 0.0;

    // The envelope of nearly all motion: 0 at both ends, 1 in the middle. Terms multiplied by it
    // start and finish at rest, so clips can follow one another without a jump.
    const double w = square(std::sin(pi * r));
    // A swing to one side and back through the other; choreography 2 swings twice. Otherwise r =
    // 0.25 gives 0.5 and r = 0.75 gives -0.5.
    const double y = w * std::sin(2 * pi * r * (clip.choreography == 2 ? 2 : 1));
    const double z = 1 + 0.025 * w * std::sin(4 * pi * r);
    const double a = 0.13 * w * std::sin(4 * pi * r - 0.4);
    // One blink: the eyes drop to 0.04 at blinkAt and are fully open again 0.026 of the clip's
    // length to either side.
    const double e = 1 - 0.96 * std::max(0.0, 1 - std::abs(r - c.blinkAt) / 0.026);

    p.breath = z;
    p.eyes = e;
    p.antenna = a;

    switch (clip.gesture) {
    case G::breathe:
        p.headPitch = -0.09 * w;
        p.breath = z + 0.035 * w;
        break;
    case G::lookAround:
        p.yaw = 0.22 * s * w;
        p.headYaw = 0.42 * y;
        break;
    case G::lookUp:
        p.headYaw = 0.16 * s * w;
        p.headPitch = -0.3 * w;
        break;
    case G::lookDown:
        p.roll = 0.04 * y;
        p.headPitch = 0.3 * w;
        break;
    case G::shoulderRoll:
        p.pitch = 0.11 * y;
        // The arm formulas start from the rest angles of KavelyPose, -0.22 and 0.22, so that the
        // arms are at rest wherever w is 0.
        p.leftArm = -0.22 - 0.34 * w;
        p.rightArm = 0.22 + 0.34 * w;
        break;
    case G::sway:
        p.roll = 0.11 * y;
        p.shift = 0.09 * y;
        p.headRoll = -0.12 * y;
        break;
    case G::footTap:
        // The positive halves of three waves make three taps, about 0.007, 0.093 and 0.05 high at
        // r = 1/12, 5/12 and 3/4. Cutting off the negative halves keeps the foot from sinking
        // below its rest height.
        p.leftFoot = 0.1 * w * std::max(0.0, std::sin(6 * pi * r));
        p.headYaw = 0.16 * w;
        break;
    case G::turnLook:
        p.yaw = 0.72 * pi * s * w;
        p.headYaw = -0.3 * s * w;
        break;
    case G::wave:
        p.rightArm = 0.22 + w * (1.65 + 0.27 * std::sin(8 * pi * r));
        p.headRoll = -0.13 * w;
        break;
    case G::bow:
        p.pitch = 0.32 * w;
        p.headPitch = 0.25 * w;
        p.leftArm = -0.22 - 0.5 * w;
        p.rightArm = 0.22 + 0.5 * w;
        break;
    case G::helloTurn:
        p.yaw = 0.5 * pi * s * y;
        p.rightArm = 0.22 + 1.5 * w;
        break;
    case G::headTilt:
        p.headYaw = 0.18 * y;
        p.headRoll = 0.27 * s * w;
        break;
    case G::peek:
        p.roll = -0.14 * s * w;
        p.shift = 0.14 * s * w;
        p.headYaw = 0.45 * s * w;
        break;
    case G::point:
        p.yaw = -0.3 * w;
        p.headYaw = -0.2 * w;
        p.rightArm = 0.22 + 1.25 * w;
        break;
    case G::shrug:
        p.headRoll = 0.18 * s * w;
        p.leftArm = -0.22 - 1.1 * w;
        p.rightArm = 0.22 + 1.1 * w;
        break;
    case G::listenNod:
        p.yaw = 0.08 * s * w;
        p.headPitch = 0.14 * y;
        break;
    case G::listenLean:
        p.pitch = 0.1 * w;
        p.headRoll = 0.12 * s * w;
        break;
    case G::ponder:
        p.headYaw = -0.2 * w;
        p.headPitch = 0.1 * w;
        p.rightArm = 0.22 + 2.3 * w;
        break;
    case G::antennaThink:
        p.headPitch = -0.24 * w;
        p.antenna = a + 0.35 * y;
        break;
    case G::cheer:
        p.leftArm = -0.22 - 2.25 * w;
        p.rightArm = 0.22 + 2.25 * w;
        p.lift = 0.12 * w;
        break;
    case G::hop:
        p.leftArm = -0.22 - 1.3 * w;
        p.rightArm = 0.22 + 1.3 * w;
        // Two hops, with the figure back down at r = 0.5; the square keeps the lift from going
        // negative.
        p.lift = 0.24 * w * square(std::sin(2 * pi * r));
        break;
    case G::spin:
        // Unlike the w curves this does not return to 0: with a mirror of 1 or -1 it ends a full
        // turn away, which looks the same as the start.
        p.yaw = 2 * pi * s * smootherStep(r);
        p.leftArm = -0.22 - 0.95 * w;
        p.rightArm = 0.22 + 0.95 * w;
        break;
    case G::twirl:
        p.yaw = -2 * pi * s * smootherStep(r);
        p.roll = 0.12 * y;
        p.rightArm = 0.22 + 1.8 * w;
        p.lift = 0.18 * w;
        break;
    case G::sleep:
        p.headRoll = -0.1;
        // Replaces the shared breath, as the next line replaces the blink, so the eyes stay nearly
        // shut throughout.
        p.breath = 1 + 0.035 * w * std::sin(2 * pi * r);
        p.eyes = 0.07;
        break;
    }

    // Accents are added to what the gesture set, never assigned, and vanish at both ends of the
    // clip as w and y do.
    switch (clip.choreography) {
    case 0:
        p.headRoll += 0.04 * w;
        p.rightFoot += 0.025 * std::max(0.0, y);
        break;
    case 1:
        p.headYaw -= 0.12 * w;
        p.leftFoot += 0.035 * w * square(std::sin(2 * pi * r));
        break;
    case 2:
        p.headPitch -= 0.08 * y;
        p.leftArm -= 0.12 * w;
        p.rightArm += 0.1 * y;
        break;
    case 3:
        p.roll += 0.05 * y;
        p.headYaw += 0.14 * w * std::sin(pi * r);
        p.antenna += 0.09 * w;
        break;
    default:
        p.pitch -= 0.06 * w;
        p.headRoll -= 0.07 * y;
        p.rightFoot += 0.04 * w;
        break;
    }

    // Must follow the accents, so that the gesture's and the choreography's head turns are scaled
    // alike.
    p.headYaw *= c.headScale;
    p.headPitch *= c.headScale;
    p.headRoll *= c.headScale;

    // Not multiplied by w, so the antenna answers sound even at the clip's ends: audio 0.5 adds
    // 0.09. Sound that is not finite adds nothing.
    if ((clip.gesture == G::listenNod || clip.gesture == G::listenLean) && std::isfinite(audio))
        p.antenna += 0.18 * std::clamp(audio, 0.0, 1.0);
    return p;
}

} // namespace kavel
