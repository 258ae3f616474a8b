#pragma once

#include "foundation/core/Date.h"

#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace kavel {

class Calendar;

// How many days the day mode of the timeline shows around the selected day.
enum class DayPresentation {
    single,      // the selected day alone
    surrounding, // the previous working day, the selected day, the next working day
    upcoming,    // the selected day and the next two working days
};

inline constexpr std::array<DayPresentation, 3> allDayPresentations{
    DayPresentation::single, DayPresentation::surrounding, DayPresentation::upcoming};

QString toText(DayPresentation presentation);
// Exact, case-sensitive match of one of the three texts.
std::optional<DayPresentation> dayPresentationFromText(QStringView text);

// The starts of the days the presentation shows around `around`, in ascending order: one for
// `single`, three otherwise. The selected day is shown whether or not it is a working day; a
// neighbour is the nearest working day within seven days (`isWorkingDay` gets day starts and is
// asked at most seven times per search), else the adjacent day. Days are formed in `calendar`.
std::vector<Date> dates(DayPresentation presentation, Date around, const Calendar& calendar,
                        const std::function<bool(Date)>& isWorkingDay);

} // namespace kavel
