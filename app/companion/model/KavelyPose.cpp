/*
 * Mixes two poses in a straight line, treating each field as an independent number.
 */
#include "companion/model/KavelyPose.h"

#include <algorithm>
#include <cmath>

namespace kavel {

KavelyPose KavelyPose::blend(const KavelyPose& from, const KavelyPose& to, double t)
{
    // A fraction that is not a number holds the start pose.
    t = std::isnan(t) ? 0 : std::clamp(t, 0.0, 1.0);
    // Angles do not wrap: from yaw 2π to 0, t = 0.25 gives 1.5π, a turn all the way back.
    const auto mix = [t](double a, double b) { return a + (b - a) * t; };
    // Filled by position, so the order must match the fields' declaration in KavelyPose.
    return {mix(from.yaw, to.yaw),           mix(from.pitch, to.pitch),         mix(from.roll, to.roll),
            mix(from.headYaw, to.headYaw),   mix(from.headPitch, to.headPitch), mix(from.headRoll, to.headRoll),
            mix(from.leftArm, to.leftArm),   mix(from.rightArm, to.rightArm),   mix(from.leftFoot, to.leftFoot),
            mix(from.rightFoot, to.rightFoot), mix(from.lift, to.lift),         mix(from.shift, to.shift),
            mix(from.breath, to.breath),     mix(from.eyes, to.eyes),           mix(from.antenna, to.antenna)};
}

} // namespace kavel
