#include "ui/controls/DateFields.h"

#include "foundation/core/SkeletonDateFormat.h"
#include "foundation/l10n/AppLocalization.h"

#include <QDateEdit>
#include <QLocale>
#include <QSignalBlocker>

namespace kavel {

QString dateFieldFormat(AppLanguage language)
{
    return SkeletonDateFormat::fieldFormat(u"yMMMd", toText(language));
}

void showDateInField(QDateEdit& field, QDate day)
{
    const QSignalBlocker quiet(&field);
    const AppLanguage language = AppLocalization::shared().language();
    // The month names are the field's locale's.
    if (const QLocale locale(toText(language)); field.locale() != locale)
        field.setLocale(locale);
    if (const QString format = dateFieldFormat(language); field.displayFormat() != format)
        field.setDisplayFormat(format);
    if (field.date() != day)
        field.setDate(day);
}

} // namespace kavel
