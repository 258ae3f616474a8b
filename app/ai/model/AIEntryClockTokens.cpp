#include "ai/model/AIEntryClockTokens.h"

#include "ai/model/AIEntryClockWords.h"
#include "ai/model/AIEntryPattern.h"
#include "ai/model/AIEntryQuantities.h"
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

// Whether the number token `t` carries a clock's own mark: a colon or dot and minutes, a unit or a
// day half right after it ("Mai 12 Uhr", "Sep 10:36", "June 5 pm").
bool carriesClock(QStringView text, const std::vector<Token>& tokens, qsizetype t)
{
    static const AIEntryPattern clockAfter(QStringLiteral(u"^(?:\\s*[:.]\\s*\\d|\\s*(?:") +
                                           AIEntryClockWords::clockEndPattern() +
                                           QStringLiteral(u"|[ap]\\.\\s*m)\\b)"));
    const qsizetype end = tokens[size_t(t)].end;
    return clockAfter.matches(
        unicode::stripDiacriticsAndFold(text.sliced(end, std::min<qsizetype>(24, text.size() - end))));
}

// A day of the month after its month ("March 7 3 pm", "Oct 2 10 am", "Lip 18, 2014 19:00") and, in
// French, after a weekday or "le" and "du" ("vendredi 15 à 16h", "le 16 à 18h", "du 13 au 18"),
// with the other side of its range ("Aug 8 - 12", "du 13 au 18"). A number that carries a clock's
// own mark stays a clock ("Mai 12 Uhr").
void markDaysAfterAName(QStringView text, std::vector<Token>& tokens)
{
    static const QSet<QString> frenchDayWords{
        QStringLiteral("lundi"),    QStringLiteral("mardi"),    QStringLiteral("mercredi"),
        QStringLiteral("jeudi"),    QStringLiteral("vendredi"), QStringLiteral("samedi"),
        QStringLiteral("dimanche"), QStringLiteral("le"),       QStringLiteral("du")};
    static const AIEntryPattern spaced(QStringLiteral(u"^\\.?\\s*$"));
    static const AIEntryPattern dash(QStringLiteral(u"^\\s*[-–—]\\s*$"));
    static const QSet<QString> rangeWords{QStringLiteral("to"), QStringLiteral("bis"), QStringLiteral("au"),
                                          QStringLiteral("do"), QStringLiteral("until")};
    const qsizetype count = qsizetype(tokens.size());
    for (qsizetype d = 1; d < count; ++d) {
        Token& day = tokens[size_t(d)];
        const QString& name = tokens[size_t(d - 1)].word;
        const QStringView gap = text.sliced(tokens[size_t(d - 1)].end, day.start - tokens[size_t(d - 1)].end);
        if (day.date || day.word.size() > 4 || !day.word.front().isDigit())
            continue;
        const bool french = frenchDayWords.contains(name) && !gap.isEmpty() && unicode::trimmed(gap).isEmpty();
        if (!(french || (AIEntryClockWords::isMonth(name) && spaced.matches(gap))) || !isDayOfMonth(day.word) ||
            carriesClock(text, tokens, d))
            continue;
        day.date = true;
        // The other side: "Aug 8 - 12", "July 13 to 15", "du 13 au 18".
        const auto gapAfter = [&](qsizetype t) {
            return text.sliced(tokens[size_t(t)].end, tokens[size_t(t + 1)].start - tokens[size_t(t)].end);
        };
        if (d + 1 < count && isDayOfMonth(tokens[size_t(d + 1)].word) && dash.matches(gapAfter(d)) &&
            !carriesClock(text, tokens, d + 1))
            tokens[size_t(d + 1)].date = true;
        else if (d + 2 < count && rangeWords.contains(tokens[size_t(d + 1)].word) &&
                 isDayOfMonth(tokens[size_t(d + 2)].word) && unicode::trimmed(gapAfter(d)).isEmpty() &&
                 unicode::trimmed(gapAfter(d + 1)).isEmpty() && !carriesClock(text, tokens, d + 2))
            tokens[size_t(d + 2)].date = true;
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

// The offset of a time stamp's zone, which is no clock: "+01:00" of "09:45+01:00", "-05:00" of
// "09:45:00-05:00" or "T09:45-05:00", and "+02:00" of "UTC+02:00". A dash after a clock without
// seconds or its date's "T" starts the other side of a range ("9:30-10:30"), and so does one
// before a clock with seconds, which no offset has ("08:15:00-09:45:30").
void markZoneOffsets(QStringView text, std::vector<Token>& tokens)
{
    static const AIEntryPattern offset(QStringLiteral(
        u"(?:(?<=\\d:\\d\\d)[+]|(?<=\\d:\\d\\d:\\d\\d(?:[.,]\\d{1,9})?)[-−]|(?<=[Tt]\\d{1,2}:\\d\\d)[-−]|"
        u"(?<=(?i:utc|gmt))\\s?[+\\-−])\\d{1,2}(?::?\\d\\d)?(?!\\p{N}|[:.]\\d)"));
    auto token = tokens.begin();
    for (const AIEntryPattern::Match& m : offset.findAll(text)) {
        token =
            std::lower_bound(token, tokens.end(), m.start, [](const Token& t, qsizetype at) { return t.end <= at; });
        for (auto t = token; t != tokens.end() && t->start < m.end; ++t)
            t->number = true;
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
    // A combining mark belongs to the letter before it ("a\u0300" is "à"), as in the word form.
    static const AIEntryPattern run(QStringLiteral(u"[\\p{L}\\p{N}][\\p{L}\\p{M}\\p{N}]*"));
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
        const bool grave = raw == u"à" || raw == u"À" || raw == u"a\u0300" || raw == u"A\u0300";
        tokens.push_back({m.start, m.end, words.join(QString()), grave});
    }
    markDates(text, tokens);
    markDaysAfterAName(text, tokens);
    markDaysWithoutYear(text, tokens);
    AIEntryQuantities::mark(text, tokens);
    markZoneOffsets(text, tokens);
    return tokens;
}

bool joinedToPrevious(QStringView text, const std::vector<Token>& tokens, qsizetype t)
{
    if (t == 0)
        return false;
    const Token& previous = tokens[size_t(t - 1)];
    const QString& word = tokens[size_t(t)].word;
    const qsizetype digits =
        std::find_if(word.begin(), word.end(), [](QChar c) { return c < u'0' || c > u'9'; }) - word.begin();
    const auto gapBefore = [&](qsizetype u) {
        return text.sliced(tokens[size_t(u - 1)].end, tokens[size_t(u)].start - tokens[size_t(u - 1)].end);
    };
    const QStringView gap = gapBefore(t);
    // Minutes after the hour's "h" and a space: "9 h 05", "14h 15".
    static const AIEntryPattern gluedHour(QStringLiteral(u"^\\d{1,2}h$"));
    const bool afterHour =
        gluedHour.matches(previous.word) || (previous.word == u"h" && t >= 2 && isDigits(tokens[size_t(t - 2)].word) &&
                                             unicode::trimmed(gapBefore(t - 1)).isEmpty());
    if (afterHour && digits == 2 && word.size() == 2 && !gap.isEmpty() && unicode::trimmed(gap).isEmpty())
        return true;
    // A date before the clock is no part of it: "2025-03-14.09:45", "03/14/2025:09:45".
    if (!isDigits(previous.word) || previous.date || digits == 0)
        return false;
    // The minutes may carry their day half ("11:75am", "10.15pm").
    if (gap == u"." || unicode::trimmed(gap) == u":")
        return true;
    // A comma before two digits that the quantities leave a clock: "14,15 Uhr", "9,30" of "von 9,30
    // bis 10,15 Uhr".
    return gap == u"," && digits == 2 && word.size() == 2 && previous.word.size() <= 2 && !tokens[size_t(t)].number;
}

bool breaksPhrase(QStringView candidate)
{
    for (qsizetype i = 0; i < candidate.size(); ++i) {
        const QChar c = candidate[i];
        // A comma between digits belongs to the number ("14,15 Uhr", "10:49:41,502").
        if (c == u',' && i > 0 && i + 1 < candidate.size() && candidate[i - 1].isDigit() && candidate[i + 1].isDigit())
            continue;
        if (c == u',' || c == u';' || c == u'!' || c == u'?' || c == u'\n')
            return true;
    }
    return false;
}

} // namespace AIEntryClockTokens

} // namespace kavel
