#include "ui/controls/DateFields.h"

#include "foundation/l10n/AppLocalization.h"

#include <QDateEdit>
#include <QLocale>
#include <QSignalBlocker>

namespace kavel {

namespace {

// The display format of a date field: the language's own short numeric form of a day with the
// year in full ("12/18/2020", "18.12.2020"). A named month cannot be typed as digits, and in
// German or French only with its abbreviation's dot; a two-digit year reads as the wrong century.
QString dateFieldFormat(AppLanguage language)
{
    QString format = QLocale(toText(language)).dateFormat(QLocale::ShortFormat);
    if (!format.contains(QStringLiteral("yyyy")))
        format.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    return format;
}

} // namespace

void showDateInField(QDateEdit& field, QDate day)
{
    const QSignalBlocker quiet(&field);
    const AppLanguage language = AppLocalization::shared().language();
    // The calendar popup writes its month and day names in the field's locale.
    if (const QLocale locale(toText(language)); field.locale() != locale)
        field.setLocale(locale);
    if (const QString format = dateFieldFormat(language); field.displayFormat() != format)
        field.setDisplayFormat(format);
    if (field.date() != day)
        field.setDate(day);
}

} // namespace kavel
