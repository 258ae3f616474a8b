#pragma once

#include <QString>

#include <cstdint>

namespace kavel {

// A count of bytes as the interface language writes sizes, in decimal units ("1,2 GB").
QString byteCountText(std::int64_t bytes);

} // namespace kavel
