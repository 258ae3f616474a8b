#include "calendar/icalendar/IcalCalendarFormat.h"

// The calendar files' module: the program opens this library when it first reads a calendar text
// or walks a recurrence rule, and takes the format from here.
extern "C" __attribute__((visibility("default"))) const kavel::CalendarFormat* kavelCalendarFormat()
{
    return &kavel::IcalCalendarFormat::instance();
}
