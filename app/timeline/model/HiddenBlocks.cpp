#include "timeline/model/HiddenBlocks.h"

#include "foundation/l10n/AppLocalization.h"
#include "foundation/l10n/GroupedNumber.h"

namespace kavel {

QString hiddenBlocksText(std::size_t hidden)
{
    if (hidden == 0)
        return {};
    if (hidden == 1)
        return l10n(u"1 weiterer Eintrag nicht angezeigt");
    return l10n(u"%@ weitere Einträge nicht angezeigt", {groupedNumber(std::int64_t(hidden))});
}

} // namespace kavel
