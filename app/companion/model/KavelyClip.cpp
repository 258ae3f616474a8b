/*
 * Derives a clip's id and length from its gesture and choreography index.
 */
#include "companion/model/KavelyClip.h"

#include "companion/model/KavelyChoreography.h"

namespace kavel {

QString toText(KavelyGesture gesture)
{
    // Indexed by the enum's value, so names and enumerators must keep the same order.
    static const std::array<const char*, kavelyGestureCount> names{
        "breathe", "lookAround", "lookUp",    "lookDown", "shoulderRoll", "sway",       "footTap", "turnLook",
        "wave",    "bow",        "helloTurn", "headTilt", "peek",         "point",      "shrug",   "listenNod",
        "listenLean", "ponder",  "antennaThink", "cheer", "hop",          "spin",       "twirl",   "sleep"};
    return QString::fromLatin1(names[static_cast<std::size_t>(gesture)]);
}

QString KavelyClip::id() const
{
    return toText(gesture) + u'.' + QString::number(choreography + 1);
}

double KavelyClip::duration() const
{
    // The lookup clamps the index but id does not: index 7 lasts 6.0 seconds, yet its id ends in
    // ".8".
    return kavelyChoreography(choreography).duration;
}

} // namespace kavel
