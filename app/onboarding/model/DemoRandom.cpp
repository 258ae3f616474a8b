#include "onboarding/model/DemoRandom.h"

#include "foundation/core/UuidText.h"

#include <QString>

#include <cstdio>

namespace kavel {

std::uint64_t DemoRandom::next()
{
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return state;
}

QUuid DemoRandom::id()
{
    const std::uint64_t s1 = next();
    const std::uint64_t s2 = next();
    char text[40];
    std::snprintf(text, sizeof text, "%08X-%04X-%04X-%04X-%012llX", static_cast<unsigned>(s1 >> 32),
                  static_cast<unsigned>((s1 >> 16) & 0xFFFF), static_cast<unsigned>(0x4000 | (s1 & 0x0FFF)),
                  static_cast<unsigned>(0x8000 | ((s2 >> 48) & 0x3FFF)),
                  static_cast<unsigned long long>(s2 & 0xFFFFFFFFFFFFULL));
    // The version and variant bits are set above, so the text is always a valid UUID.
    return parseUuid(QString::fromLatin1(text)).value();
}

} // namespace kavel
