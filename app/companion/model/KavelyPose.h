#pragma once

namespace kavel {

// One moment of the figure: what the rig turns into node rotations, offsets and scales. Angles
// in radians, offsets in scene units. The default is the rest pose.
struct KavelyPose {
    // The whole figure: turn about the vertical axis, forward tilt, sideways tilt.
    double yaw = 0;
    double pitch = 0;
    double roll = 0;
    double headYaw = 0;
    double headPitch = 0;
    double headRoll = 0;
    // Rotation about the viewing axis; raising an arm sideways makes the left one more negative
    // and the right one more positive. The left arm is the one on the viewer's left.
    double leftArm = -0.22;
    double rightArm = 0.22;
    // Lift of each foot.
    double leftFoot = 0;
    double rightFoot = 0;
    // Vertical and sideways offset of the whole figure.
    double lift = 0;
    double shift = 0;
    // Vertical scale of the body.
    double breath = 1;
    // Openness of the eyes: 1 open, near 0 closed.
    double eyes = 1;
    double antenna = 0;

    // Every field from `from` to `to` by the fraction t, clamped to 0 ... 1.
    static KavelyPose blend(const KavelyPose& from, const KavelyPose& to, double t);

    friend bool operator==(const KavelyPose&, const KavelyPose&) = default;
};

} // namespace kavel
