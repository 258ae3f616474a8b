/*
 * Converts the review's routes to text and back, with the texts written down only in toText.
 */
#include "workflows/model/WeekReviewSession.h"

namespace kavel {

QString toText(WeekReviewSession::Route route)
{
    switch (route) {
    case WeekReviewSession::Route::review: return QStringLiteral("review");
    case WeekReviewSession::Route::editor: return QStringLiteral("editor");
    case WeekReviewSession::Route::day: return QStringLiteral("day");
    case WeekReviewSession::Route::report: return QStringLiteral("report");
    }
    return {};
}

std::optional<WeekReviewSession::Route> weekReviewRouteFromText(QStringView text)
{
    // Searches the listed routes through toText, so a new route needs an entry in the array as
    // well as a case above; unknown text gives none.
    for (WeekReviewSession::Route r : allWeekReviewRoutes) {
        if (text == toText(r))
            return r;
    }
    return std::nullopt;
}

} // namespace kavel
