/*
 * Picks the plural form of a count with ICU's rules and renders the catalogue row for it.
 * l10nCount reads the shared language once and uses it for both the form and the rendering, so the
 * two agree.
 */
#include "foundation/l10n/CountText.h"

#include "foundation/l10n/AppLocalization.h"
#include "foundation/l10n/TranslationCatalog.h"

#include <unicode/locid.h>
#include <unicode/plurrule.h>

#include <algorithm>
#include <array>
#include <climits>
#include <memory>
#include <mutex>

namespace kavel {

QString pluralForm(AppLanguage language, std::int64_t count)
{
    static std::array<std::unique_ptr<icu::PluralRules>, allAppLanguages.size()> rules;
    static std::once_flag once;
    // Rules are built once for the whole process, even with several threads calling; a language
    // whose rules fail to load keeps a null entry and takes the plain one/other choice below.
    std::call_once(once, [] {
        for (AppLanguage each : allAppLanguages) {
            UErrorCode status = U_ZERO_ERROR;
            const QByteArray code = toText(each).toLatin1();
            std::unique_ptr<icu::PluralRules>& rule = rules[std::size_t(each)];
            rule.reset(icu::PluralRules::forLocale(icu::Locale(code.constData()), status));
            if (U_FAILURE(status))
                rule.reset();
        }
    });
    const std::size_t index = std::size_t(language);
    if (index >= rules.size() || !rules[index])
        return count == 1 ? QStringLiteral("one") : QStringLiteral("other");
    // Clamped because select takes 32 bits: 5000000000 is judged as 2147483647 instead of being
    // cut to unrelated low bits.
    const icu::UnicodeString form = rules[index]->select(int32_t(std::clamp<std::int64_t>(count, INT32_MIN, INT32_MAX)));
    // The length is passed because ICU's buffer need not end in a null.
    return QString(reinterpret_cast<const QChar*>(form.getBuffer()), form.length());
}

QString l10nCount(QStringView key, std::int64_t count, const QStringList& values)
{
    const AppLanguage language = AppLocalization::shared().language();
    // Given values replace the count in the text, but the count still picks the form.
    const LocalizedMessage message = l10nMessage(key, values.isEmpty() ? QStringList{QString::number(count)} : values);
    // A form the table has no row for falls back to the key's row.
    return TranslationCatalog::render(message, language, pluralForm(language, count));
}

} // namespace kavel
