#pragma once

#include <array>
#include <cstddef>

namespace kavel {

// The constants of one choreography.
struct KavelyChoreography {
    // Seconds a clip lasts.
    double duration;
    // Scale of every head movement.
    double headScale;
    // Progress (0 to 1) at which the eyes blink.
    double blinkAt;
    // +1, or -1 for the mirrored side.
    double mirror;
};

inline constexpr std::array<KavelyChoreography, 5> kavelyChoreographies{{
    {5.2, 0.72, 0.22, +1},
    {6.4, 0.88, 0.71, -1},
    {4.8, 1.0, 0.4, +1},
    {7.2, 0.82, 0.61, -1},
    {6.0, 0.65, 0.31, +1},
}};

// The choreography of a clip; an index outside 0 ... 4 is clamped into it.
constexpr const KavelyChoreography& kavelyChoreography(int index)
{
    return kavelyChoreographies[static_cast<std::size_t>(index < 0 ? 0 : (index > 4 ? 4 : index))];
}

} // namespace kavel
