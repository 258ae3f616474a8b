#pragma once

#include <QString>

#include <array>
#include <optional>

namespace kavel {

// What an inline reference names. The text form is the marker written before "[" in the markup.
enum class ReferenceKind { project, person };
inline constexpr std::array<ReferenceKind, 2> allReferenceKinds{ReferenceKind::project, ReferenceKind::person};

// "#" for a project, "@" for a person.
QString toText(ReferenceKind kind);
std::optional<ReferenceKind> referenceKindFromText(QStringView text);

} // namespace kavel
