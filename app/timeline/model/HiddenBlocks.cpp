/*
 * Words the count of undrawn blocks, giving one its own singular sentence and none an empty text.
 */
#include "timeline/model/HiddenBlocks.h"

#include "foundation/l10n/AppLocalization.h"

namespace kavel {

QString hiddenBlocksText(std::size_t hidden)
{
    if (hidden == 0)
        return {};
    if (hidden == 1)
        return l10n(u"1 weiterer Eintrag nicht angezeigt");
    return l10n(u"%@ weitere Einträge nicht angezeigt", {QString::number(qulonglong(hidden))});
}

} // namespace kavel
