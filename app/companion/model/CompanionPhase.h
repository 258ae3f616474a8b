#pragma once

#include <QString>

#include <array>
#include <optional>

namespace kavel {

// Where a companion session stands. Running and paused sessions are the active ones.
enum class CompanionPhase { ready, running, paused, review };

inline constexpr std::array<CompanionPhase, 4> allCompanionPhases{CompanionPhase::ready, CompanionPhase::running,
                                                                  CompanionPhase::paused, CompanionPhase::review};

QString toText(CompanionPhase phase);
// Exact, case-sensitive match of one of the four texts.
std::optional<CompanionPhase> companionPhaseFromText(QStringView text);

} // namespace kavel
