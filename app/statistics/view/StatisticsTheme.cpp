#include "statistics/view/StatisticsTheme.h"

namespace kavel {

PaletteColor StatisticsTheme::tokenColor(ReferenceColorToken token)
{
    switch (token) {
    case ReferenceColorToken::sage: return sage;
    case ReferenceColorToken::moss: return moss;
    case ReferenceColorToken::ochre: return ochre;
    case ReferenceColorToken::clay: return clay;
    case ReferenceColorToken::blue: return blue;
    case ReferenceColorToken::plum: return plum;
    }
    return sage;
}

} // namespace kavel
