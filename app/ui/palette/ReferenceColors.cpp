/*
 * Maps each reference colour token to a translated name and to one fixed colour. The two switches
 * must list the same tokens.
 */
#include "ui/palette/ReferenceColors.h"

#include "foundation/l10n/AppLocalization.h"

namespace kavel {

QString label(ReferenceColorToken token)
{
    // Without a default case, a compiler can warn when a new token is not handled here.
    switch (token) {
    case ReferenceColorToken::sage: return l10n(u"Salbei");
    case ReferenceColorToken::moss: return l10n(u"Moos");
    case ReferenceColorToken::ochre: return l10n(u"Ocker");
    case ReferenceColorToken::clay: return l10n(u"Terrakotta");
    case ReferenceColorToken::blue: return l10n(u"Schieferblau");
    case ReferenceColorToken::plum: return l10n(u"Pflaume");
    }
    return {};
}

QColor baseColor(ReferenceColorToken token)
{
    switch (token) {
    case ReferenceColorToken::sage: return QColor::fromRgb(0x6F8F69);
    case ReferenceColorToken::moss: return QColor::fromRgb(0x496442);
    case ReferenceColorToken::ochre: return QColor::fromRgb(0xA98032);
    case ReferenceColorToken::clay: return QColor::fromRgb(0xA45F49);
    case ReferenceColorToken::blue: return QColor::fromRgb(0x52758A);
    case ReferenceColorToken::plum: return QColor::fromRgb(0x745D75);
    }
    // Reached for a value outside the listed tokens; the result is an invalid QColor.
    return {};
}

} // namespace kavel
