#pragma once

namespace kavel {

// Seconds of CLOCK_MONOTONIC: it stops while the machine sleeps and never jumps with the wall clock.
double kavelyUptime();

} // namespace kavel
