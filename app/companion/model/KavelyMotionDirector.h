#pragma once

#include "companion/model/CompanionCue.h"
#include "companion/model/KavelyClip.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace kavel {

// Chooses the figure's next clip for a cue: every clip of the cue once, in a shuffled order,
// before any repeats, and never the clip it handed out last twice in a row, also across
// refills and cue changes.
class KavelyMotionDirector {
public:
    // A uniformly distributed whole number in [0, bound), for bound > 0.
    using RandomSource = std::function<quint32(quint32 bound)>;

    // Without a source the process's shared random generator shuffles.
    explicit KavelyMotionDirector(RandomSource random = {});

    KavelyClip next(CompanionCue cue);

    // The clips still to come for the current cue; the last is handed out next.
    const std::vector<KavelyClip>& bag() const { return m_bag; }
    const std::optional<QString>& lastID() const { return m_lastID; }

private:
    RandomSource m_random;
    std::vector<KavelyClip> m_bag;
    std::optional<QString> m_lastID;
    std::optional<CompanionCue> m_previousCue;
};

} // namespace kavel
