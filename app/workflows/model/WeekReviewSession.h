#pragma once

#include "foundation/core/Date.h"
#include "timeline/model/WorklogWeek.h"

#include <QString>

#include <array>
#include <optional>

namespace kavel {

// The running week-close review as the store keeps it: which week, where the user came from and
// which screen of the review shows. Never persisted.
struct WeekReviewSession {
    enum class Route {
        review, // the review overlay
        editor, // a day of the week opened for editing from the review
        day,    // declared for completeness; nothing enters it
        report, // the week report opened from the review
    };

    WorklogWeek week;
    // The selected day when the review began; closing the review returns to it.
    Date originDate;
    // The week timeline's scroll offsets (points) when the review began.
    double verticalOffset = 0;
    double horizontalOffset = 0;
    Route route = Route::review;

    friend bool operator==(const WeekReviewSession&, const WeekReviewSession&) = default;
};

inline constexpr std::array<WeekReviewSession::Route, 4> allWeekReviewRoutes{
    WeekReviewSession::Route::review, WeekReviewSession::Route::editor, WeekReviewSession::Route::day,
    WeekReviewSession::Route::report};

QString toText(WeekReviewSession::Route route);
// Exact, case-sensitive match of one of the four texts.
std::optional<WeekReviewSession::Route> weekReviewRouteFromText(QStringView text);

} // namespace kavel
