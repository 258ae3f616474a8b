#pragma once

#include <QUuid>

#include <cstdint>

namespace kavel {

// The demo data's own generator: a 64-bit linear congruential step, so that one seed gives the
// same work log, identifiers included, on every machine and in every build.
struct DemoRandom {
    std::uint64_t state = 0;

    // Advances the state (wrapping modulo 2^64) and returns the new state.
    std::uint64_t next();
    // A version-4 UUID made of two steps.
    QUuid id();

    friend bool operator==(const DemoRandom&, const DemoRandom&) = default;
};

} // namespace kavel
