#include "foundation/l10n/PercentText.h"

#include <QLocale>

namespace kavel {

QString percentText(double percent, int decimals, AppLanguage language)
{
    const QString number = QLocale(toText(language)).toString(percent, 'f', decimals);
    const bool spaced = language == AppLanguage::de || language == AppLanguage::fr;
    return number + (spaced ? QStringLiteral("\u00A0%") : QStringLiteral("%"));
}

} // namespace kavel
