#include "domain/timeline/TimelineLogic.h"

#include "foundation/core/Calendar.h"
#include "foundation/l10n/AppLocalization.h"

namespace kavel {

std::int64_t TimelineLogic::minuteOfDay(Date date, const Calendar& calendar)
{
    // An instant without a local time (NaN, out of range) has no hour or minute: both count as 0.
    const QTime time = calendar.localDateTime(date).time();
    if (!time.isValid())
        return 0;
    return std::int64_t(time.hour()) * 60 + time.minute();
}

QString TimelineLogic::format(std::int64_t minute)
{
    if (minute == 1440)
        return QStringLiteral("24:00");
    std::int64_t reduced = minute % 1440;
    if (reduced < 0)
        reduced += 1440;
    // By hand: exports write two of these in every entry's row, and arg() parses its pattern each time.
    const auto digit = [](std::int64_t n) { return char16_t(u'0' + n % 10); };
    const std::int64_t hours = reduced / 60;
    const std::int64_t minutes = reduced % 60;
    const char16_t text[5] = {digit(hours / 10), digit(hours), u':', digit(minutes / 10), digit(minutes)};
    return QString(reinterpret_cast<const QChar*>(text), 5);
}

QString TimelineLogic::durationLabel(std::int64_t minutes)
{
    if (minutes <= 59)
        return l10n(u"%@ Min.", {QString::number(minutes)});
    const std::int64_t hours = minutes / 60;
    const std::int64_t rest = minutes % 60;
    if (rest != 0)
        return l10n(u"%@ h %@ Min.", {QString::number(hours), QString::number(rest)});
    return l10n(u"%@ h", {QString::number(hours)});
}

} // namespace kavel
