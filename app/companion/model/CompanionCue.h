#pragma once

#include <QString>

#include <array>
#include <optional>

namespace kavel {

// What the companion's figure says and shows. Not persisted.
enum class CompanionCue { welcome, working, resting, askTitle, askPoint, review, listening, thinking, celebrating,
                          attention, calendar };

inline constexpr std::array<CompanionCue, 11> allCompanionCues{
    CompanionCue::welcome,   CompanionCue::working,  CompanionCue::resting,     CompanionCue::askTitle,
    CompanionCue::askPoint,  CompanionCue::review,   CompanionCue::listening,   CompanionCue::thinking,
    CompanionCue::celebrating, CompanionCue::attention, CompanionCue::calendar};

QString toText(CompanionCue cue);
std::optional<CompanionCue> companionCueFromText(QStringView text);

// The sentence the figure says and the line below it, rendered in the current interface language.
QString title(CompanionCue cue);
QString detail(CompanionCue cue);
// Whether the figure asks the user something (not every title ending in "?" does).
bool isQuestion(CompanionCue cue);

} // namespace kavel
