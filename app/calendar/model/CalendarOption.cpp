#include "calendar/model/CalendarOption.h"

#include "foundation/core/Unicode.h"

namespace kavel {

QString CalendarOption::displayTitle() const
{
    // Both names come from the calendar's account: each is isolated, so that a direction control in
    // one ends with it and runs neither into the other nor into the words around them.
    if (sourceTitle.isEmpty())
        return unicode::isolated(title);
    return unicode::isolated(title) + u" \u00B7 " + unicode::isolated(sourceTitle);
}

} // namespace kavel
