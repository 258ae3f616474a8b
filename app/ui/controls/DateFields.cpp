#include "ui/controls/DateFields.h"

#include "foundation/l10n/AppLocalization.h"

#include <QDateEdit>
#include <QLocale>
#include <QSignalBlocker>

namespace kavel {

QString dateFieldFormat(const QLocale& locale)
{
    QString format = locale.dateFormat(QLocale::ShortFormat);
    if (!format.contains(QStringLiteral("yyyy")))
        format.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    return format;
}

void showDateInField(QDateEdit& field, QDate day)
{
    const QSignalBlocker quiet(&field);
    const QLocale locale(toText(AppLocalization::shared().language()));
    if (field.locale() != locale)
        field.setLocale(locale);
    if (const QString format = dateFieldFormat(locale); field.displayFormat() != format)
        field.setDisplayFormat(format);
    if (field.date() != day)
        field.setDate(day);
}

} // namespace kavel
