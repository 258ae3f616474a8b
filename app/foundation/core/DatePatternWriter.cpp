#include "foundation/core/DatePatternWriter.h"

#include <QCalendar>

namespace kavel {

namespace {

// 1582-10-15, the first Gregorian day of ICU's default calendar; the day before it is 4 October
// in the Julian calendar.
constexpr qint64 gregorianReformJulianDay = 2299161;

QString number(int value, qsizetype width)
{
    return QStringLiteral("%1").arg(value, int(width), 10, QLatin1Char('0'));
}

bool isPatternLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// The text of a quoted literal starting at `at` (the opening quote), with `at` moved past it.
// Two quotes stand for one, inside a literal or outside.
QString quotedLiteral(QStringView pattern, qsizetype& at)
{
    if (at + 1 < pattern.size() && pattern[at + 1] == u'\'') {
        at += 2;
        return QStringLiteral("'");
    }
    QString text;
    for (++at; at < pattern.size(); ++at) {
        if (pattern[at] != u'\'') {
            text += pattern[at];
        } else if (at + 1 < pattern.size() && pattern[at + 1] == u'\'') {
            text += u'\'';
            ++at;
        } else {
            ++at;
            break;
        }
    }
    return text;
}

} // namespace

std::optional<QString> DatePatternWriter::write(QStringView pattern, QDate day, const QLocale& locale)
{
    if (!day.isValid())
        return std::nullopt;
    const QCalendar::YearMonthDay parts = day.toJulianDay() < gregorianReformJulianDay
                                              ? QCalendar(QCalendar::System::Julian).partsFromDate(day)
                                              : QCalendar::YearMonthDay(day.year(), day.month(), day.day());
    // The year of the era, as ICU writes it without an era field: Qt's Julian calendar has no year
    // 0, so -1 is 1 BC.
    const int year = parts.year < 0 ? -parts.year : parts.year;
    if (year > 9999)
        return std::nullopt;
    const int weekday = day.dayOfWeek();

    QString text;
    for (qsizetype at = 0; at < pattern.size();) {
        const QChar letter = pattern[at];
        if (letter == u'\'') {
            text += quotedLiteral(pattern, at);
            continue;
        }
        if (!isPatternLetter(letter)) {
            text += letter;
            ++at;
            continue;
        }
        qsizetype count = 1;
        while (at + count < pattern.size() && pattern[at + count] == letter)
            ++count;
        at += count;
        const QLocale::FormatType width = count == 4 ? QLocale::LongFormat : QLocale::ShortFormat;
        switch (letter.unicode()) {
        case u'd':
            if (count > 2)
                return std::nullopt;
            text += number(parts.day, count);
            break;
        case u'M':
        case u'L':
            if (count > 4)
                return std::nullopt;
            if (count <= 2)
                text += number(parts.month, count);
            else
                text += letter == u'M' ? locale.monthName(parts.month, width)
                                       : locale.standaloneMonthName(parts.month, width);
            break;
        case u'E':
            if (count > 4)
                return std::nullopt;
            text += locale.dayName(weekday, width);
            break;
        case u'c':
            // c and cc are the weekday's number, not its name.
            if (count < 3 || count > 4)
                return std::nullopt;
            text += locale.standaloneDayName(weekday, width);
            break;
        case u'y':
            // yy is the year's last two digits.
            if (count == 2)
                return std::nullopt;
            text += number(year, count);
            break;
        default:
            return std::nullopt;
        }
    }
    return text;
}

} // namespace kavel
