#include "foundation/l10n/ModuleFailureText.h"

#include "foundation/l10n/AppLocalization.h"

namespace kavel {

QString moduleFailureText(const QString& loaderMessage)
{
    return l10n(u"Ein Teil des Programms fehlt oder ist beschädigt. Installiere das Programm neu, damit es wieder "
                u"vollständig ist. Details: %@",
                {loaderMessage});
}

} // namespace kavel
