#include "calendar/model/CalendarOption.h"

namespace kavel {

QString CalendarOption::displayTitle() const
{
    if (sourceTitle.isEmpty())
        return title;
    return title + u" \u00B7 " + sourceTitle;
}

} // namespace kavel
