/*
 * Turns colour tokens into text and back, the reader comparing against the writer's own output so
 * that each spelling stands in one place.
 */
#include "domain/references/ReferenceColorToken.h"

namespace kavel {

QString toText(ReferenceColorToken token)
{
    switch (token) {
    case ReferenceColorToken::sage: return QStringLiteral("sage");
    case ReferenceColorToken::moss: return QStringLiteral("moss");
    case ReferenceColorToken::ochre: return QStringLiteral("ochre");
    case ReferenceColorToken::clay: return QStringLiteral("clay");
    case ReferenceColorToken::blue: return QStringLiteral("blue");
    case ReferenceColorToken::plum: return QStringLiteral("plum");
    }
    return {};
}

std::optional<ReferenceColorToken> referenceColorTokenFromText(QStringView text)
{
    // A token missing from the array would still be written but never read back.
    for (ReferenceColorToken t : allReferenceColorTokens) {
        if (text == toText(t))
            return t;
    }
    return std::nullopt;
}

} // namespace kavel
