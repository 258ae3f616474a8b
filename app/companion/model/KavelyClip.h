#pragma once

#include <QString>

#include <array>

namespace kavel {

// The figure's gestures; the order fixes the order of the clip list.
enum class KavelyGesture {
    breathe, lookAround, lookUp, lookDown, shoulderRoll, sway, footTap, turnLook, wave, bow, helloTurn, headTilt,
    peek, point, shrug, listenNod, listenLean, ponder, antennaThink, cheer, hop, spin, twirl, sleep
};

inline constexpr int kavelyGestureCount = 24;
inline constexpr int kavelyChoreographyCount = 5;

// The gesture's name, e.g. "lookAround".
QString toText(KavelyGesture gesture);

// One gesture played in one of the five choreographies, which fix its length, the scale of its
// head movement, the moment of its blink and its side.
struct KavelyClip {
    KavelyGesture gesture = KavelyGesture::breathe;
    // 0 to 4.
    int choreography = 0;

    // The gesture's name, a full stop and the choreography counted from 1: "wave.1" ... "wave.5".
    QString id() const;
    // Seconds; the choreography's length, whatever the gesture.
    double duration() const;

    friend bool operator==(const KavelyClip&, const KavelyClip&) = default;
};

} // namespace kavel
