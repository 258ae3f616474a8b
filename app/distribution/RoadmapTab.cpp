#include "distribution/RoadmapTab.h"

namespace kavel {

QString toText(RoadmapTab tab)
{
    return tab == RoadmapTab::roadmap ? QStringLiteral("Roadmap") : QStringLiteral("History");
}

std::optional<RoadmapTab> roadmapTabFromText(const QString& text)
{
    for (RoadmapTab tab : allRoadmapTabs) {
        if (toText(tab) == text)
            return tab;
    }
    return std::nullopt;
}

RoadmapTabTexts textsOf(RoadmapTab tab)
{
    if (tab == RoadmapTab::roadmap)
        return {u"What comes next", u"signpost.right.fill", u"DIRECTION", u"PLANNED"};
    return {u"What changed", u"clock.arrow.circlepath", u"TIMELINE", u"RECORDED"};
}

} // namespace kavel
