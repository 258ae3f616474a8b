#include "statistics/view/StatisticsTexts.h"

#include "domain/timeline/TimelineLogic.h"
#include "foundation/core/SkeletonDateFormat.h"
#include "foundation/l10n/AppLocalization.h"
#include "foundation/l10n/PercentText.h"
#include "statistics/engine/StatisticsResult.h"

#include <QLocale>

#include <algorithm>

namespace kavel {

namespace {

QString language()
{
    return toText(AppLocalization::shared().language());
}

} // namespace

QString StatisticsTexts::abbreviatedDate(Date day, const Calendar& calendar)
{
    return SkeletonDateFormat::format(day, u"yMMMd", language(), calendar.timeZone());
}

QString StatisticsTexts::monthDay(Date day, const Calendar& calendar)
{
    return SkeletonDateFormat::format(day, u"MMMd", language(), calendar.timeZone());
}

QString StatisticsTexts::dateRange(const StatisticsDateRange& range, const Calendar& calendar)
{
    return abbreviatedDate(range.lower, calendar) + u" \u2013 " + abbreviatedDate(range.upper, calendar);
}

QString StatisticsTexts::compactDateRange(const StatisticsDateRange& range, const Calendar& calendar)
{
    const QDate lower = calendar.localDate(range.lower);
    const QDate upper = calendar.localDate(range.upper);
    if (lower.year() != upper.year() || lower.month() != upper.month())
        return dateRange(range, calendar);
    const QString code = language();
    // English pieces the range together, "Mar 3–9, 2025", and one day as "Mar 3–3, 2025". The same
    // pieces read "1. Nov.–30, 2026" in German, so the other languages take the locale's own
    // interval form, which keeps their order and punctuation and writes one day once.
    if (code == u"en")
        return monthDay(range.lower, calendar) + u'\u2013' +
               SkeletonDateFormat::format(range.upper, u"d", code, calendar.timeZone()) + u", " +
               SkeletonDateFormat::format(range.upper, u"y", code, calendar.timeZone());
    return SkeletonDateFormat::interval(range.lower, range.upper, u"yMMMd", code, calendar.timeZone());
}

QString StatisticsTexts::clockTime(Date instant, const QTimeZone& zone)
{
    const QTime time = instant.toDateTime().toTimeZone(zone).time();
    return TimelineLogic::format(time.hour() * 60 + time.minute());
}

QStringList StatisticsTexts::comparisonContext(const StatisticsResult& result)
{
    QStringList texts{dateRange(result.range, result.calendar)};
    if (!result.comparisonRange)
        return texts;
    texts << l10n(u"· Compared with ") + dateRange(*result.comparisonRange, result.calendar);
    if (result.comparisonCurrentRange && *result.comparisonCurrentRange != result.range)
        texts << l10n(u"· Comparison covers ") + dateRange(*result.comparisonCurrentRange, result.calendar);
    if (result.comparisonHorizon)
        texts << l10n(u"Through ") + TimelineLogic::format(*result.comparisonHorizon);
    return texts;
}

QString StatisticsTexts::change(const StatisticsResult& result)
{
    if (!result.comparisonMinutes)
        return l10n(u"Each minute counts once");
    const std::int64_t previous = *result.comparisonMinutes;
    const std::int64_t current = result.comparisonCurrentMinutes.value_or(result.minutes);
    QString first;
    if (previous < 1) {
        first = u'+' + TimelineLogic::durationLabel(std::max<std::int64_t>(current - previous, 0));
    } else {
        const double percent = double(current - previous) / double(previous) * 100;
        const QLocale locale(language());
        // The locale writes no plus sign of its own; "no change" is "+0.0 %" too.
        const QString number = percentText(percent, 1, AppLocalization::shared().language());
        first = (percent >= 0 && !number.startsWith(locale.negativeSign()) ? locale.positiveSign() : QString()) + number;
    }
    return first + l10n(u" vs previous period");
}

} // namespace kavel
