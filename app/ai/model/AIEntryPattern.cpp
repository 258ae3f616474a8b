#include "ai/model/AIEntryPattern.h"

#include <QtGlobal>

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <atomic>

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
    // A matcher kept between calls: making one costs more than most searches of a short phrase.
    // A call takes it or, while another thread holds it, makes its own.
    std::atomic<icu::RegexMatcher*> spare{nullptr};

    ~Compiled() { delete spare.load(); }
};

namespace {

// The pattern's matcher, reset to one input, for the length of one call.
class Matcher {
public:
    Matcher(std::atomic<icu::RegexMatcher*>& spare, const icu::RegexPattern& pattern, const icu::UnicodeString& input)
        : m_spare(spare)
        , m_matcher(spare.exchange(nullptr))
    {
        UErrorCode status = U_ZERO_ERROR;
        if (!m_matcher)
            m_matcher = pattern.matcher(status);
        if (U_FAILURE(status)) {
            delete m_matcher;
            m_matcher = nullptr;
            return;
        }
        m_matcher->reset(input);
    }
    ~Matcher()
    {
        icu::RegexMatcher* empty = nullptr;
        if (m_matcher && !m_spare.compare_exchange_strong(empty, m_matcher))
            delete m_matcher;
    }
    Matcher(const Matcher&) = delete;
    Matcher& operator=(const Matcher&) = delete;

    icu::RegexMatcher* operator->() const { return m_matcher; }
    explicit operator bool() const { return m_matcher != nullptr; }

private:
    std::atomic<icu::RegexMatcher*>& m_spare;
    icu::RegexMatcher* m_matcher;
};

} // namespace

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
    const Matcher matcher(m_compiled->spare, *m_compiled->pattern, input);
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
    const Matcher matcher(m_compiled->spare, *m_compiled->pattern, input);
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
    const Matcher matcher(m_compiled->spare, *m_compiled->pattern, input);
    if (U_FAILURE(status) || !matcher)
        return text.toString();
    // Most texts hold no match: they are returned without building a new one.
    if (!matcher->find(status) || U_FAILURE(status))
        return text.toString();
    const icu::UnicodeString out = matcher->replaceAll(
        icu::UnicodeString(reinterpret_cast<const UChar*>(replacement.utf16()), int32_t(replacement.size())), status);
    if (U_FAILURE(status))
        return text.toString();
    return QString(reinterpret_cast<const QChar*>(out.getBuffer()), out.length());
}

} // namespace kavel
