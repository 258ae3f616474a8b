#pragma once

#include <optional>

namespace kavel::CompanionNavigation {

// Whether the companion refuses to change its selection or sessions: while the local dictation
// is in any phase but idle (downloading, preparing, recording, transcribing ...) or a dictation
// target is set. Only the dictation's state decides, none of the companion's own.
template <typename Phase, typename Target>
bool navigationLocked(Phase dictationPhase, const std::optional<Target>& activeTarget)
{
    return dictationPhase != Phase::idle || activeTarget.has_value();
}

} // namespace kavel::CompanionNavigation
