/*
 * Chooses the badge text from the completion flag and looks it up at each call.
 */
#include "store/EntryCompletion.h"

#include "foundation/l10n/AppLocalization.h"

namespace kavel {

QString EntryCompletion::label() const
{
    return allOpenItemsCompleted ? l10n(u"Für jetzt vollständig") : l10n(u"Übernommen");
}

} // namespace kavel
