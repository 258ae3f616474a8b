#pragma once

#include <QString>

#include <array>
#include <cstdint>

namespace kavel {

// One station of the guided tour. `title` and `instructions` are catalogue keys; the pages
// render them in the interface language.
struct GuidedStation {
    QString title;
    // The time the station is expected to take.
    std::int64_t seconds = 0;
    QString instructions;

    // The four stations in tour order: the overview, the setup, one practice activity and the
    // meeting demonstration.
    static const std::array<GuidedStation, 4>& all();

    friend bool operator==(const GuidedStation&, const GuidedStation&) = default;
};

} // namespace kavel
