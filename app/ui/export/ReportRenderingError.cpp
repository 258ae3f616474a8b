/*
 * Turns an exception from an export into text for the user: a rendering error supplies its own
 * sentence, anything else derived from std::exception goes to describe().
 */
#include "ui/export/ReportRenderingError.h"

#include "foundation/l10n/AppLocalization.h"
#include "persistence/BackupError.h"

#include <stdexcept>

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

QString describeExportError(const std::exception_ptr& failure)
{
    // An exception_ptr can only be inspected by rethrowing it, so `failure` must not be null.
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        return describeExportError(error);
    } catch (...) {
        return describeExportError(std::runtime_error("export"));
    }
}

} // namespace kavel
