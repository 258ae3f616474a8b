#pragma once

#include "companion/model/CompanionCue.h"
#include "companion/model/KavelyClip.h"
#include "companion/model/KavelyPose.h"

#include <span>
#include <vector>

// The figure's procedural motion: closed formulas with fixed constants, no keyframes.
namespace kavel::KavelyMotionLibrary {

// All 120 clips, gesture by gesture in gesture order, choreographies 0 to 4 each.
const std::vector<KavelyClip>& clips();

// The gestures the figure plays for a cue, in their fixed order.
std::span<const KavelyGesture> gestures(CompanionCue cue);

// The pose `time` seconds into the clip. Without `moving` the rest pose (asleep for the sleep
// gesture). A time that is negative or not finite counts as the clip's start, one past its end
// as its end. `audio` (0 to 1, clamped) raises the antenna of the listening gestures. Allocates
// nothing.
KavelyPose sample(const KavelyClip& clip, double time, bool moving, double audio);

} // namespace kavel::KavelyMotionLibrary
