#include "ui/controls/DateFields.h"

#include "foundation/l10n/AppLocalization.h"

#include <QDateEdit>
#include <QLocale>
#include <QSignalBlocker>

namespace kavel {

QString dateFieldFormat(AppLanguage language)
{
    // The language's own short numeric form, so that digits typed straight through fill day, month
    // and year in turn; the year always in full.
    QString format = QLocale(toText(language)).dateFormat(QLocale::ShortFormat);
    if (!format.contains(QStringLiteral("yyyy")))
        format.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    return format;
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
