#include "foundation/l10n/GroupedNumber.h"

#include "foundation/l10n/AppLocalization.h"

#include <unicode/locid.h>
#include <unicode/numberformatter.h>

#include <array>
#include <mutex>
#include <optional>

namespace kavel {

QString groupedNumber(std::int64_t value, AppLanguage language)
{
    // ICU keeps each language's minimum grouping digits, which QLocale 6.4 gets wrong for Polish.
    static std::array<std::optional<icu::number::LocalizedNumberFormatter>, allAppLanguages.size()> formatters;
    static std::once_flag once;
    std::call_once(once, [] {
        for (AppLanguage each : allAppLanguages) {
            const QByteArray code = toText(each).toLatin1();
            formatters[std::size_t(each)] = icu::number::NumberFormatter::withLocale(icu::Locale(code.constData()));
        }
    });
    const std::size_t index = std::size_t(language);
    if (index >= formatters.size() || !formatters[index])
        return QString::number(qlonglong(value));
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString text = formatters[index]->formatInt(value, status).toString(status);
    if (U_FAILURE(status))
        return QString::number(qlonglong(value));
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

QString groupedNumber(std::int64_t value)
{
    return groupedNumber(value, AppLocalization::shared().language());
}

} // namespace kavel
