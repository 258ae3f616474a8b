#pragma once

namespace kavel {

// Runs the benchmarks named on the command line inside the caller's application object, with
// settings held in memory (nothing of the user's own is read or written) and the shared catalogue
// in the source language. Returns the program's exit code.
int runBenchmarks(int argc, char** argv);

} // namespace kavel
