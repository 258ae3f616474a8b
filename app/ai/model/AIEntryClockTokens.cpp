#include "ai/model/AIEntryClockTokens.h"

#include "ai/model/AIEntryClockWords.h"
#include "ai/model/AIEntryPattern.h"
#include "ai/model/AIEntryTimeResolver.h"
#include "foundation/core/Unicode.h"

#include <algorithm>

namespace kavel {

namespace AIEntryClockTokens {

namespace {

using AIEntryClockWords::BoundWords;
using AIEntryClockWords::boundWords;

// A day of the month as a token: "12", "12th", "1st", French "1er".
bool isDayOfMonth(const QString& word)
{
    static const AIEntryPattern day(QStringLiteral(u"^(?:0?[1-9]|[12]\\d|3[01])(?:st|nd|rd|th|er)?$"));
    return day.matches(word);
}

void markDates(QStringView text, std::vector<Token>& tokens)
{
    const qsizetype count = qsizetype(tokens.size());
    const auto gap = [&](qsizetype t) {
        return unicode::trimmed(text.sliced(tokens[size_t(t - 1)].end, tokens[size_t(t)].start - tokens[size_t(t - 1)].end));
    };
    static const AIEntryPattern written(QStringLiteral(
        u"(?<![\\p{L}\\p{N}])(?:\\d{4}([./-])\\d{1,2}\\1\\d{1,2}|\\d{1,2}([./-])\\d{1,2}\\2\\d{2,4})(?!\\p{N})"));
    qsizetype t = 0;
    for (const AIEntryPattern::Match& m : written.findAll(text)) {
        while (t < count && tokens[size_t(t)].end <= m.start)
            ++t;
        for (qsizetype u = t; u < count && tokens[size_t(u)].start < m.end; ++u)
            tokens[size_t(u)].date = true;
    }
    const BoundWords& bounds = boundWords();
    for (qsizetype d = 0; d + 1 < count; ++d) {
        qsizetype month = d + 1;
        if (tokens[size_t(month)].word == u"of" && month + 1 < count)
            ++month;
        const QString between = gap(d + 1);
        if (!isDayOfMonth(tokens[size_t(d)].word) || !AIEntryClockWords::isMonth(tokens[size_t(month)].word) ||
            !(between.isEmpty() || between == u"."))
            continue;
        tokens[size_t(d)].date = true;
        // The other side of its range: "12-19 May", "od 12 do 16 czerwca", "vom 12. bis 19. Mai".
        static const AIEntryPattern dash(QStringLiteral(u"^\\.?\\s*[-–—]$"));
        if (d >= 1 && isDayOfMonth(tokens[size_t(d - 1)].word) && dash.matches(gap(d))) {
            tokens[size_t(d - 1)].date = true;
        } else if (d >= 2 && isDayOfMonth(tokens[size_t(d - 2)].word) &&
                   (bounds.end.contains(tokens[size_t(d - 1)].word) ||
                    bounds.conjunction.contains(tokens[size_t(d - 1)].word) || tokens[size_t(d - 1)].word == u"au")) {
            tokens[size_t(d - 2)].date = true;
        }
    }
}

} // namespace

bool isDigits(QStringView word)
{
    return !word.isEmpty() && std::all_of(word.begin(), word.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

bool isNumberToken(const QString& word)
{
    return std::any_of(word.begin(), word.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }) ||
        AIEntryClockWords::numberWords().isWord(word);
}

std::vector<Token> tokensOf(QStringView text)
{
    static const AIEntryPattern run(QStringLiteral(u"[\\p{L}\\p{N}]+"));
    // The clock after a written date with "T" ("2025-03-14T09:45") starts a token of its own.
    static const AIEntryPattern dateThenClock(QStringLiteral(u"^(\\d{1,2})[Tt]\\d{1,2}$"));
    std::vector<Token> tokens;
    for (const AIEntryPattern::Match& m : run.findAll(text)) {
        const QStringView raw = text.sliced(m.start, m.length());
        if (m.start > 0 && text[m.start - 1] == u'-') {
            if (const auto split = dateThenClock.findFirst(raw)) {
                const qsizetype day = m.start + split->groups[0].second;
                tokens.push_back({m.start, day, raw.first(day - m.start).toString()});
                tokens.push_back({day + 1, m.end, text.sliced(day + 1, m.end - day - 1).toString()});
                continue;
            }
        }
        const QStringList words = AIEntryTimeResolver::words(raw);
        const bool grave = raw == u"à" || raw == u"À" ||
            ((raw == u"a" || raw == u"A") && m.end < text.size() && text[m.end] == u'\u0300');
        tokens.push_back({m.start, m.end, words.join(QString()), grave});
    }
    markDates(text, tokens);
    return tokens;
}

bool joinedToPrevious(QStringView text, const std::vector<Token>& tokens, qsizetype t)
{
    // A date before the clock is no part of it: "2025-03-14.09:45", "03/14/2025:09:45".
    if (t == 0 || !isDigits(tokens[size_t(t)].word) || !isDigits(tokens[size_t(t - 1)].word) || tokens[size_t(t - 1)].date)
        return false;
    const QStringView gap = text.sliced(tokens[size_t(t - 1)].end, tokens[size_t(t)].start - tokens[size_t(t - 1)].end);
    return gap == u"." || unicode::trimmed(gap) == u":";
}

bool breaksPhrase(QStringView candidate)
{
    return std::any_of(candidate.begin(), candidate.end(), [](QChar c) {
        return c == u',' || c == u';' || c == u'!' || c == u'?' || c == u'\n';
    });
}

} // namespace AIEntryClockTokens

} // namespace kavel
