/*
 * Maps the two reference kinds to their one-character markers and back; text that equals neither
 * marker gives no kind.
 */
#include "domain/references/ReferenceKind.h"

namespace kavel {

QString toText(ReferenceKind kind)
{
    return kind == ReferenceKind::project ? QStringLiteral("#") : QStringLiteral("@");
}

std::optional<ReferenceKind> referenceKindFromText(QStringView text)
{
    for (ReferenceKind k : allReferenceKinds) {
        if (text == toText(k))
            return k;
    }
    return std::nullopt;
}

} // namespace kavel
