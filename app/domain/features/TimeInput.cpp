#include "domain/features/TimeInput.h"

#include "foundation/core/Unicode.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <memory>

namespace kavel {

namespace {

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Spaces and tabs, not line breaks: what a clock field ignores around its text.
bool isSpaceOrTab(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

QStringView trimSpacesAndTabs(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isSpaceOrTab(text[begin]))
        ++begin;
    while (end > begin && isSpaceOrTab(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}

// One or more ASCII digits, nothing else, as a non-negative 64-bit integer; none on overflow.
std::optional<std::int64_t> parseDigits(QStringView digits)
{
    if (digits.isEmpty())
        return std::nullopt;
    std::int64_t value = 0;
    for (const QChar c : digits) {
        if (!isAsciiDigit(c))
            return std::nullopt;
        if (__builtin_mul_overflow(value, std::int64_t(10), &value) ||
            __builtin_add_overflow(value, std::int64_t(c.unicode() - u'0'), &value))
            return std::nullopt;
    }
    return value;
}

// A decimal amount of ASCII digits with an optional "." part, read as the nearest double.
// Too large an amount reads as infinity and too small a fraction as zero, never as a failure:
// the range checks after it decide.
double readAmount(const QString& text)
{
    const QByteArray ascii = text.toLatin1();
    double value = 0;
    const auto [end, error] = std::from_chars(ascii.constData(), ascii.constData() + ascii.size(), value);
    if (error == std::errc::result_out_of_range) {
        // Only an amount of 1 or more can overflow; only one below 1 can underflow.
        const qsizetype point = ascii.indexOf('.');
        const QByteArray whole = point < 0 ? ascii : ascii.first(point);
        const bool atLeastOne = std::any_of(whole.begin(), whole.end(), [](char c) { return c != '0'; });
        return atLeastOne ? std::numeric_limits<double>::infinity() : 0.0;
    }
    if (error != std::errc() || end != ascii.constData() + ascii.size())
        return std::numeric_limits<double>::quiet_NaN();
    return value;
}

const icu::RegexPattern* durationRegex()
{
    static const std::unique_ptr<icu::RegexPattern> pattern = [] {
        UErrorCode status = U_ZERO_ERROR;
        UParseError parseError;
        const QString& source = TimeInput::durationPattern;
        std::unique_ptr<icu::RegexPattern> compiled(icu::RegexPattern::compile(
            icu::UnicodeString(reinterpret_cast<const UChar*>(source.utf16()), int32_t(source.size())), 0,
            parseError, status));
        return U_SUCCESS(status) ? std::move(compiled) : nullptr;
    }();
    return pattern.get();
}

QString groupText(icu::RegexMatcher& matcher, int group, UErrorCode& status)
{
    const icu::UnicodeString s = matcher.group(group, status);
    return QString(reinterpret_cast<const QChar*>(s.getBuffer()), s.length());
}

} // namespace

std::optional<std::int64_t> TimeInput::parse(QStringView text)
{
    const QStringView trimmed = trimSpacesAndTabs(text);
    const qsizetype colon = trimmed.indexOf(u':');
    if (colon < 0 || trimmed.indexOf(u':', colon + 1) >= 0)
        return std::nullopt;
    const QStringView hourText = trimmed.first(colon);
    const QStringView minuteText = trimmed.sliced(colon + 1);
    if (hourText.isEmpty() || minuteText.isEmpty())
        return std::nullopt;
    // Digits only: a sign is no part of a clock time, and "-0:30" must not read as 00:30.
    const std::optional<std::int64_t> hour = parseDigits(hourText);
    const std::optional<std::int64_t> minute = parseDigits(minuteText);
    if (!hour || !minute)
        return std::nullopt;
    if (*hour > 24 || *minute > 59 || (*hour == 24 && *minute != 0))
        return std::nullopt;
    return *hour * 60 + *minute;
}

std::optional<std::int64_t> TimeInput::parseTyped(QStringView text)
{
    if (const std::optional<std::int64_t> clock = parse(text))
        return clock;
    const QStringView trimmed = trimSpacesAndTabs(text);
    QStringView hourText = trimmed;
    QStringView minuteText;
    const auto parting = std::find_if(trimmed.begin(), trimmed.end(), [](QChar c) { return c == u'h' || c == u'H' || c == u'.'; });
    if (const qsizetype mark = parting - trimmed.begin(); parting != trimmed.end()) {
        hourText = trimmed.first(mark);
        minuteText = trimmed.sliced(mark + 1);
        const bool wholeHour = minuteText.isEmpty() && trimmed[mark] != u'.';
        if (hourText.isEmpty() || hourText.size() > 2 || (minuteText.size() != 2 && !wholeHour))
            return std::nullopt;
    } else {
        if (trimmed.size() < 3 || trimmed.size() > 4)
            return std::nullopt;
        hourText = trimmed.first(trimmed.size() - 2);
        minuteText = trimmed.last(2);
    }
    const std::optional<std::int64_t> hour = parseDigits(hourText);
    const std::optional<std::int64_t> minute = minuteText.isEmpty() ? std::int64_t(0) : parseDigits(minuteText);
    if (!hour || !minute || *hour > 24 || *minute > 59 || (*hour == 24 && *minute != 0))
        return std::nullopt;
    return *hour * 60 + *minute;
}

std::optional<std::int64_t> TimeInput::parseDuration(QStringView text)
{
    const QString normalized = unicode::trimmed(text).toLower();

    bool onlyDigits = !normalized.isEmpty();
    for (const QChar c : normalized)
        onlyDigits = onlyDigits && isAsciiDigit(c);
    if (onlyDigits) {
        if (const std::optional<std::int64_t> minutes = parseDigits(normalized)) {
            if (*minutes >= 1 && *minutes <= 1440)
                return minutes;
            return std::nullopt;
        }
        // Digits beyond 64 bits are no bare number; the pattern below cannot take them either.
    }

    const icu::RegexPattern* pattern = durationRegex();
    if (!pattern)
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString input(reinterpret_cast<const UChar*>(normalized.utf16()), int32_t(normalized.size()));
    // ICU keeps its default backtracking limit: a text long enough to exceed it (megabytes of
    // spaces) reads as no duration instead of taking unbounded memory.
    const std::unique_ptr<icu::RegexMatcher> matcher(pattern->matcher(input, status));
    if (U_FAILURE(status) || !matcher || !matcher->find(status) || U_FAILURE(status))
        return std::nullopt;
    const bool hasHours = matcher->start(1, status) >= 0;
    const bool hasMinutes = matcher->start(2, status) >= 0;
    if (U_FAILURE(status) || (!hasHours && !hasMinutes))
        return std::nullopt;

    double total = 0;
    if (hasHours)
        total += readAmount(groupText(*matcher, 1, status).replace(u',', u'.')) * 60.0;
    if (hasMinutes)
        total += readAmount(groupText(*matcher, 2, status));
    if (U_FAILURE(status) || !std::isfinite(total) || total > 1440.0 || total < 1.0)
        return std::nullopt;
    const double rounded = std::round(total);
    if (std::fabs(total - rounded) >= 0.000001)
        return std::nullopt;
    return std::int64_t(rounded);
}

QString TimeInput::durationText(QStringView start, QStringView end)
{
    const std::optional<std::int64_t> from = parse(start);
    const std::optional<std::int64_t> to = parse(end);
    if (!from || !to || *to <= *from)
        return QString();
    const std::int64_t m = *to - *from;
    if (m <= 59)
        return QString::number(m) + u'm';
    if (m % 60 != 0)
        return QString::number(m / 60) + u"h " + QString::number(m % 60) + u'm';
    return QString::number(m / 60) + u'h';
}

} // namespace kavel
