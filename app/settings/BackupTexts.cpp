/*
 * Turns backup errors and instants into text for the interface.
 */
#include "settings/BackupTexts.h"

#include "foundation/core/Json.h"
#include "foundation/core/SkeletonDateFormat.h"
#include "foundation/l10n/AppLocalization.h"
#include "persistence/BackupError.h"

#include <QTimeZone>

namespace kavel {

QString BackupTexts::failure(const std::exception& error)
{
    // The cast is made on a pointer, so an error of another type gives null instead of throwing
    // and falls through to its own description.
    if (dynamic_cast<const json::JsonFormatError*>(&error))
        return BackupError::invalid().description();
    return describe(error);
}

QString BackupTexts::created(Date instant)
{
    return SkeletonDateFormat::format(instant, u"yMMMdjmm", toText(AppLocalization::shared().language()),
                                      QTimeZone::systemTimeZone());
}

} // namespace kavel
