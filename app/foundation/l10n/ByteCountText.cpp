/*
 * Formats through a locale built from the interface language's code, with one decimal.
 */
#include "foundation/l10n/ByteCountText.h"

#include "foundation/l10n/AppLocalization.h"

#include <QLocale>

namespace kavel {

QString byteCountText(std::int64_t bytes)
{
    return QLocale(toText(AppLocalization::shared().language())).formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat);
}

} // namespace kavel
