/*
 * Converts phases to the texts used in a session's JSON and back; reading compares against toText
 * for each listed phase, so both directions share one set of spellings.
 */
#include "companion/model/CompanionPhase.h"

namespace kavel {

QString toText(CompanionPhase phase)
{
    switch (phase) {
    case CompanionPhase::ready: return QStringLiteral("ready");
    case CompanionPhase::running: return QStringLiteral("running");
    case CompanionPhase::paused: return QStringLiteral("paused");
    case CompanionPhase::review: return QStringLiteral("review");
    }
    // Reached only by a value outside the enum.
    return {};
}

std::optional<CompanionPhase> companionPhaseFromText(QStringView text)
{
    for (CompanionPhase p : allCompanionPhases) {
        if (text == toText(p))
            return p;
    }
    return std::nullopt;
}

} // namespace kavel
