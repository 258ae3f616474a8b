#include "calendar/system/EdsCalendarReader.h"

// The calendar server's module: the program opens this library when it first needs the desktop's
// calendar server and takes its reader from here.
extern "C" __attribute__((visibility("default"))) kavel::CalendarReader* kavelEdsCalendarReader()
{
    return new kavel::EdsCalendarReader();
}
