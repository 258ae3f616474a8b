#pragma once

#include <QVariant>

#include <optional>

namespace kavel {

// A value the desktop portal's settings hand over, without the variants older portals wrap it in
// (at most a few levels: a broken or hostile peer must not make us loop). None when it is still
// wrapped after that, or is a structure.
std::optional<QVariant> unwrapPortalValue(const QVariant& value);

} // namespace kavel
