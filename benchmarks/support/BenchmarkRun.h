#pragma once

#include <functional>

namespace kavel {

// Runs the benchmarks named on the command line inside the caller's application object, with
// settings held in memory (nothing of the user's own is read or written) and the shared catalogue
// in the source language. `afterRun` then lets go of what the benchmarks kept between them
// (windows, stores) while the application and the catalogue still exist. Returns the program's
// exit code.
int runBenchmarks(int argc, char** argv, const std::function<void()>& afterRun = {});

// The number of years of work log the benchmarks measure: KAVEL_BENCH_YEARS, five when unset.
// A value that is not a whole number from 1 to 200 ends the program.
int benchmarkYears();

} // namespace kavel
