/*
 * Supplies the localized message for a report that could not be typeset as PDF.
 */
#include "workflows/reports/ReportRenderingError.h"

#include "foundation/l10n/AppLocalization.h"

namespace kavel {

QString ReportRenderingError::description() const
{
    return l10n(u"Der Bericht konnte nicht als PDF gesetzt werden.");
}

} // namespace kavel
