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

// A day and a month without a year, "3.6." or "03.06.": a date where its month has one digit or
// the text goes on after it in the sentence, or where the other side of its range is such a date
// ("vom 03.06. bis 07.06."); at a sentence's end "um 9.05." stays a clock.
void markDaysWithoutYear(QStringView text, std::vector<Token>& tokens)
{
    static const AIEntryPattern dayMonth(QStringLiteral(u"(?<![\\p{L}\\p{N}.,])(\\d{1,2})\\.(\\d{1,2})\\.(?!\\p{N})"));
    static const AIEntryPattern goesOn(QStringLiteral(u"^\\s*[\\p{Ll}\\p{N}]"));
    static const AIEntryPattern rangeBetween(QStringLiteral(u"(?i)^\\s*(?:bis|to|until|do|au|à|-|–|—)\\s*$"));
    struct Day {
        AIEntryPattern::Match match;
        bool date;
    };
    std::vector<Day> days;
    for (const AIEntryPattern::Match& m : dayMonth.findAll(text)) {
        const auto number = [&](int group) {
            return text.sliced(m.groups[size_t(group)].first, m.groups[size_t(group)].second - m.groups[size_t(group)].first);
        };
        const int day = number(0).toInt();
        const int month = number(1).toInt();
        if (day < 1 || day > 31 || month < 1 || month > 12)
            continue;
        days.push_back({m, number(1).size() == 1 || goesOn.matches(text.sliced(m.end))});
    }
    for (size_t i = 0; i < days.size(); ++i) {
        const auto joined = [&](size_t a, size_t b) {
            return days[a].date && rangeBetween.matches(text.sliced(days[std::min(a, b)].match.end,
                                                                     days[std::max(a, b)].match.start - days[std::min(a, b)].match.end));
        };
        if (!days[i].date && !(i > 0 && joined(i - 1, i)) && !(i + 1 < days.size() && joined(i + 1, i)))
            continue;
        auto token = std::lower_bound(tokens.begin(), tokens.end(), days[i].match.start,
                                      [](const Token& t, qsizetype start) { return t.start < start; });
        for (; token != tokens.end() && token->end <= days[i].match.end; ++token)
            token->date = true;
    }
}

bool isRangeWord(const QString& word)
{
    return boundWords().end.contains(word) || word == u"au";
}

// Digit tokens joined by "." or "," without space: "19,99", "3.8.1", "9.30", "15", "1.5x".
struct NumberRun {
    qsizetype first = 0;
    qsizetype last = 0;
    // Written as a decimal or a version, never as a clock: with a comma, with more than one dot,
    // with a dot before other than two digits ("2.4", "1.000"), or with letters after the digits
    // other than a day half ("1.5x", "2.5h", "9.30Uhr"; "10.15am" stays a clock).
    bool decimal = false;
};

qsizetype leadingDigits(QStringView word)
{
    return std::find_if(word.begin(), word.end(), [](QChar c) { return c < u'0' || c > u'9'; }) - word.begin();
}

std::vector<NumberRun> numberRuns(QStringView text, const std::vector<Token>& tokens)
{
    static const AIEntryPattern dayHalf(QStringLiteral(u"(?i)^(?:[ap]m|[ap]\\.\\s*m)(?![\\p{L}\\p{N}])"));
    std::vector<NumberRun> runs;
    for (qsizetype t = 0; t < qsizetype(tokens.size()); ++t) {
        if (!isDigits(tokens[size_t(t)].word))
            continue;
        NumberRun run{t, t, false};
        while (run.last + 1 < qsizetype(tokens.size())) {
            const Token& next = tokens[size_t(run.last + 1)];
            const qsizetype digits = leadingDigits(next.word);
            const QStringView gap = text.sliced(tokens[size_t(run.last)].end, next.start - tokens[size_t(run.last)].end);
            if (digits == 0 || (gap != u"." && gap != u","))
                break;
            ++run.last;
            const bool lettered = digits < next.word.size();
            run.decimal = run.decimal || gap == u"," || run.last > run.first + 1 || digits != 2 ||
                (lettered && !dayHalf.matches(text.sliced(next.start + digits)));
            // Letters end the number.
            if (lettered)
                break;
        }
        runs.push_back(run);
        t = run.last;
    }
    return runs;
}

void markNumbers(QStringView text, std::vector<Token>& tokens)
{
    static const AIEntryPattern measure(QStringLiteral(
        u"(?i)^\\s*(?:[%‰€$£¥]|(?:prozent|percent|pour\\s*cent|procent|euros?|eur|usd|dollars?|chf|franken|francs?|"
        u"pln|gbp|z[lł](?:otych|ote)?|kg|mg|km|cm|mm|ml|kb|mb|gb|tb)(?![\\p{L}\\p{N}]))"));
    static const AIEntryPattern clockEnd(QStringLiteral(u"^\\s*(?:") + AIEntryClockWords::clockEndPattern() + QStringLiteral(u")\\b"));
    static const AIEntryPattern dash(QStringLiteral(u"^\\s*[-–—]\\s*$"));
    static const QString signs = QStringLiteral("@#$€£¥");
    static const QSet<QString> versionWords{QStringLiteral("version"), QStringLiteral("versions"), QStringLiteral("wersja"),
                                            QStringLiteral("wersji"), QStringLiteral("wersje")};
    constexpr qsizetype lookAhead = 32;
    const auto after = [&](qsizetype t) { return text.sliced(tokens[size_t(t)].end).first(std::min(lookAhead, text.size() - tokens[size_t(t)].end)); };

    const std::vector<NumberRun> runs = numberRuns(text, tokens);
    std::vector<bool> marked(runs.size(), false);
    for (size_t r = 0; r < runs.size(); ++r) {
        const qsizetype start = tokens[size_t(runs[r].first)].start;
        marked[r] = !tokens[size_t(runs[r].first)].date &&
            (runs[r].decimal || (start > 0 && signs.contains(text[start - 1])) || measure.matches(after(runs[r].last)) ||
             (runs[r].first > 0 && versionWords.contains(tokens[size_t(runs[r].first - 1)].word)));
    }
    // A range word or a dash between two runs joins them; a side with a clock's unit or day half
    // stays a clock.
    const auto joined = [&](size_t a, size_t b) {
        const qsizetype from = runs[a].last;
        const qsizetype to = runs[b].first;
        const auto gap = [&](qsizetype t) { return text.sliced(tokens[size_t(t - 1)].end, tokens[size_t(t)].start - tokens[size_t(t - 1)].end); };
        const bool word = to == from + 2 && isRangeWord(tokens[size_t(from + 1)].word) &&
            unicode::trimmed(gap(from + 1)).isEmpty() && unicode::trimmed(gap(to)).isEmpty();
        return word || (to == from + 1 && dash.matches(gap(to)));
    };
    const auto isClock = [&](size_t r) {
        return tokens[size_t(runs[r].first)].date || clockEnd.matches(unicode::stripDiacriticsAndFold(after(runs[r].last)));
    };
    for (size_t r = 0; r < runs.size(); ++r) {
        if (!marked[r] &&
            ((r > 0 && marked[r - 1] && joined(r - 1, r)) || (r + 1 < runs.size() && marked[r + 1] && joined(r, r + 1))) &&
            !isClock(r))
            marked[r] = true;
    }
    for (size_t r = 0; r < runs.size(); ++r) {
        for (qsizetype t = runs[r].first; marked[r] && t <= runs[r].last; ++t)
            tokens[size_t(t)].number = true;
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
    markDaysWithoutYear(text, tokens);
    markNumbers(text, tokens);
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
