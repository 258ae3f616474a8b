#pragma once

#include <cstdlib>

namespace kavel::fuzzing {

// A property that does not hold ends the run, which libFuzzer reports with the input.
inline void check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace kavel::fuzzing
