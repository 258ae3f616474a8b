#pragma once

#include <QString>

#include <array>
#include <optional>

namespace kavel {

// The two pages of the roadmap window; the raw value is both the title's catalogue key and the
// document's resource name.
enum class RoadmapTab { roadmap, history };

inline constexpr std::array<RoadmapTab, 2> allRoadmapTabs{RoadmapTab::roadmap, RoadmapTab::history};

QString toText(RoadmapTab tab);
std::optional<RoadmapTab> roadmapTabFromText(const QString& text);

struct RoadmapTabTexts {
    const char16_t* subtitle;      // catalogue key
    const char16_t* symbol;
    const char16_t* contentKicker; // catalogue key
    const char16_t* cardKicker;    // catalogue key
};
RoadmapTabTexts textsOf(RoadmapTab tab);

} // namespace kavel
