/*
 * Joins the monotonic clock's whole seconds and nanoseconds into one double.
 */
#include "companion/model/KavelyUptime.h"

#include <ctime>

namespace kavel {

double kavelyUptime()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

} // namespace kavel
