// The recurrence rules the calendar items keep in a type of their own: every part of a rule that
// libical reads comes back to libical as it was, so a series walks as it did.
#include "calendar/icalendar/CalendarItemReader.h"

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

TEST(CalendarRecurrenceRule, EveryPartOfARuleComesBackToLibicalAsItWas)
{
    const char* const rules[] = {
        "FREQ=DAILY;COUNT=10",
        "FREQ=DAILY;UNTIL=20251231T225959Z",
        "FREQ=DAILY;UNTIL=20251231T120000",
        "FREQ=WEEKLY;UNTIL=20251231;INTERVAL=2;BYDAY=MO,WE,FR;WKST=SU",
        "FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-1",
        "FREQ=MONTHLY;BYMONTHDAY=1,15,-1",
        "FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU",
        "FREQ=YEARLY;BYWEEKNO=20;BYDAY=MO",
        "FREQ=YEARLY;BYYEARDAY=1,100,-1",
        "FREQ=HOURLY;INTERVAL=3;BYHOUR=9,12,15;BYMINUTE=0,30;BYSECOND=0",
        "FREQ=MINUTELY;INTERVAL=15",
        "FREQ=SECONDLY;COUNT=5",
    };
    for (const char* text : rules) {
        SCOPED_TRACE(text);
        icalrecurrencetype parsed = icalrecurrencetype_from_string(text);
        ASSERT_NE(parsed.freq, ICAL_NO_RECURRENCE);
        icalrecurrencetype back = icalRule(recurrenceRule(parsed));
        char* before = icalrecurrencetype_as_string_r(&parsed);
        char* after = icalrecurrencetype_as_string_r(&back);
        EXPECT_STREQ(after, before);
        EXPECT_EQ(icaltime_is_utc(back.until), icaltime_is_utc(parsed.until));
        EXPECT_EQ(back.skip, parsed.skip);
        icalmemory_free_buffer(before);
        icalmemory_free_buffer(after);
    }
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
