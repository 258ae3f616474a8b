#pragma once

#include "calendar/model/CalendarAgenda.h"
#include "domain/features/TimeSummary.h"
#include "domain/models/MinuteRange.h"
#include "domain/models/TimeBlock.h"
#include "foundation/core/Date.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace kavel {

class Calendar;

// The texts of the menu bar's status line: the activity being logged, facts of the day and the
// next or current meeting. Pure; rendered in the current interface language. Minutes of now come
// from the calendar given (the user's current one in the application).
namespace MenuWorklogStatus {

// Names longer than this many characters are cut to one less and an ellipsis.
inline constexpr qsizetype longestName = 28;

// A name of more than 28 characters as its first 27 and "…".
QString shortened(const QString& name);

// The logged blocks (no linked calendar copies) that contain the minute of now, begun last first.
std::vector<TimeBlock> current(const std::vector<TimeBlock>& blocks, Date now, const Calendar& calendar);
// "Name · 25 min", " +n" for further current blocks; the fallback when nothing is current.
QString title(const std::vector<TimeBlock>& blocks, Date now, bool showsTitles, const QString& fallback,
              const Calendar& calendar);
// The day up to the minute of now; on a day off the core window counts as empty.
TimeSummary elapsedSummary(const std::vector<TimeBlock>& blocks, Date now, bool workingDay, MinuteRange core,
                           const Calendar& calendar);
// Time recorded, then time missing and the share of the working day when they apply.
QStringList dailyFacts(const std::vector<TimeBlock>& blocks, Date now, bool workingDay, MinuteRange core,
                       const Calendar& calendar);
// The next meeting, else the one under way; none when the agenda holds no event.
std::optional<QString> meetingTitle(const CalendarAgenda& agenda, Date now, bool showsTitles, bool isStale);

} // namespace MenuWorklogStatus

} // namespace kavel
