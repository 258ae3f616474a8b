/*
 * Translates timeline modes to text and back; the reverse search compares against toText, so both
 * directions share one spelling.
 */
#include "timeline/model/TimelineMode.h"

namespace kavel {

QString toText(TimelineMode mode)
{
    switch (mode) {
    case TimelineMode::day: return QStringLiteral("day");
    case TimelineMode::week: return QStringLiteral("week");
    }
    return {};
}

std::optional<TimelineMode> timelineModeFromText(QStringView text)
{
    for (TimelineMode m : allTimelineModes) {
        if (text == toText(m))
            return m;
    }
    return std::nullopt;
}

} // namespace kavel
