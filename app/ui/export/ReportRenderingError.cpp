#include "ui/export/ReportRenderingError.h"

#include "foundation/l10n/AppLocalization.h"
#include "persistence/BackupError.h"

namespace kavel {

QString ReportRenderingError::description() const
{
    return l10n(u"Der Bericht konnte nicht als PDF gesetzt werden.");
}

QString describeExportError(const std::exception& error)
{
    if (const auto* rendering = dynamic_cast<const ReportRenderingError*>(&error))
        return rendering->description();
    return describe(error);
}

} // namespace kavel
