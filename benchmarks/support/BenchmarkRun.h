#pragma once

#include <functional>

namespace kavel {

// Runs the benchmarks named on the command line inside the caller's application object, with
// settings held in memory (nothing of the user's own is read or written) and the shared catalogue
// in the source language. `afterRun` then lets go of what the benchmarks kept between them
// (windows, stores) while the application and the catalogue still exist. Returns the program's
// exit code.
int runBenchmarks(int argc, char** argv, const std::function<void()>& afterRun = {});

} // namespace kavel
