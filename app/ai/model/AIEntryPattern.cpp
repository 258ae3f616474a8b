#include "ai/model/AIEntryPattern.h"

#include <QtGlobal>

#include <unicode/regex.h>
#include <unicode/unistr.h>

namespace kavel {

namespace {

icu::UnicodeString toIcu(QStringView text)
{
    // A read-only alias: the matcher never outlives the call that made it.
    return icu::UnicodeString(false, reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()));
}

} // namespace

struct AIEntryPattern::Compiled {
    std::unique_ptr<icu::RegexPattern> pattern;
};

AIEntryPattern::AIEntryPattern(const QString& source)
{
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError;
    m_compiled = std::make_unique<Compiled>();
    m_compiled->pattern.reset(icu::RegexPattern::compile(
        icu::UnicodeString(reinterpret_cast<const UChar*>(source.utf16()), int32_t(source.size())), 0, parseError,
        status));
    if (U_FAILURE(status) || !m_compiled->pattern)
        qFatal("pattern does not compile: %s", qPrintable(source));
}

AIEntryPattern::~AIEntryPattern() = default;

std::vector<AIEntryPattern::Match> AIEntryPattern::findAll(QStringView text) const
{
    std::vector<Match> out;
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString input = toIcu(text);
    const std::unique_ptr<icu::RegexMatcher> matcher(m_compiled->pattern->matcher(input, status));
    if (U_FAILURE(status) || !matcher)
        return out;
    const int32_t groupCount = matcher->groupCount();
    while (matcher->find(status) && U_SUCCESS(status)) {
        Match match;
        match.start = matcher->start(status);
        match.end = matcher->end(status);
        for (int32_t g = 1; g <= groupCount; ++g)
            match.groups.emplace_back(matcher->start(g, status), matcher->end(g, status));
        if (U_FAILURE(status))
            break;
        out.push_back(std::move(match));
    }
    return out;
}

std::optional<AIEntryPattern::Match> AIEntryPattern::findFirst(QStringView text) const
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString input = toIcu(text);
    const std::unique_ptr<icu::RegexMatcher> matcher(m_compiled->pattern->matcher(input, status));
    if (U_FAILURE(status) || !matcher || !matcher->find(status) || U_FAILURE(status))
        return std::nullopt;
    Match match;
    match.start = matcher->start(status);
    match.end = matcher->end(status);
    for (int32_t g = 1; g <= matcher->groupCount(); ++g)
        match.groups.emplace_back(matcher->start(g, status), matcher->end(g, status));
    if (U_FAILURE(status))
        return std::nullopt;
    return match;
}

QString AIEntryPattern::replaceAll(QStringView text, const QString& replacement) const
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString input = toIcu(text);
    const std::unique_ptr<icu::RegexMatcher> matcher(m_compiled->pattern->matcher(input, status));
    if (U_FAILURE(status) || !matcher)
        return text.toString();
    const icu::UnicodeString out = matcher->replaceAll(
        icu::UnicodeString(reinterpret_cast<const UChar*>(replacement.utf16()), int32_t(replacement.size())), status);
    if (U_FAILURE(status))
        return text.toString();
    return QString(reinterpret_cast<const QChar*>(out.getBuffer()), out.length());
}

} // namespace kavel
