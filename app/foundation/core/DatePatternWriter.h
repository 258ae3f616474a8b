#pragma once

#include <QDate>
#include <QLocale>
#include <QString>

#include <optional>

namespace kavel {

// Writes a day through a CLDR date pattern ("EEEE, d. MMMM y") with the names of Qt's own locale
// data, the way ICU's Gregorian formatter writes it: days before the 1582 reform in the Julian
// calendar. Knows the fields d and dd, M to MMMM and their standalone L forms, E to EEEE, ccc
// and cccc, y and yyyy (the year of the era), and quoted literals; none for any other field and
// for years of more than four digits.
class DatePatternWriter {
public:
    static std::optional<QString> write(QStringView pattern, QDate day, const QLocale& locale);
};

} // namespace kavel
