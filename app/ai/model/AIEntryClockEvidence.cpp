#include "ai/model/AIEntryClockEvidence.h"

#include "ai/model/AIEntryClockReading.h"
#include "ai/model/AIEntryClockTokens.h"
#include "ai/model/AIEntryClockWords.h"
#include "ai/model/AIEntryDurationEvidence.h"
#include "ai/model/AIEntryPattern.h"
#include "ai/model/AIEntryTimeResolver.h"
#include "domain/features/TimeInput.h"
#include "domain/timeline/TimelineLogic.h"
#include "foundation/core/Unicode.h"

#include <algorithm>

namespace kavel {

namespace {

using AIEntryClockReading::clockPrefix;
using AIEntryClockReading::Context;
using AIEntryClockReading::Reading;
using AIEntryClockReading::readClock;
using AIEntryClockTokens::breaksPhrase;
using AIEntryClockTokens::isDigits;
using AIEntryClockTokens::joinedToPrevious;
using AIEntryClockTokens::Token;
using AIEntryClockTokens::tokensOf;
using AIEntryClockWords::BoundWords;
using AIEntryClockWords::boundWords;

constexpr qsizetype longestQuote = 200;
constexpr qsizetype longestText = 30000;
constexpr qsizetype longestCandidate = 7;

bool looksLikeClock(QStringView candidate, const QStringList& words)
{
    if (candidate.contains(u':'))
        return true;
    static const AIEntryPattern unitOrHalf(QStringLiteral(u"\\b(?:") + AIEntryClockWords::unitPattern() +
                                           QStringLiteral(u"|halb|viertel|quarter|half|hours)\\b"));
    if (unitOrHalf.matches(unicode::stripDiacriticsAndFold(candidate)))
        return true;
    if (words.size() >= 2 && (words.last() == u"am" || words.last() == u"pm"))
        return true;
    // "4pm", "4 p.m.", "eight p.m." and French "9h30" and "9h".
    static const AIEntryPattern written(
        QStringLiteral(u"(?i)(?:\\d\\s*[ap]\\.\\s*m|\\p{L}\\s+[ap]\\.\\s*m|\\d[ap]m|\\d{1,2}h(?:\\d{2})?)$"));
    return written.matches(candidate);
}

// The tokens of a text with what the phrase scan needs to know of each: whether it holds a number,
// where its phrases stand, and whether it gives a length rather than a clock.
struct Scan {
    QStringView text;
    std::vector<Token> tokens;
    // A digit or a number word.
    std::vector<bool> numbers;
    // In text order, so that the minute form that ends at a token was read in its own context.
    std::vector<Context> contexts;
    std::vector<bool> inDuration;

    qsizetype count() const { return qsizetype(tokens.size()); }
    const QString& word(qsizetype t) const { return tokens[size_t(t)].word; }
    // The text from the start of token `from` to the end of token `to`, as written.
    QStringView span(qsizetype from, qsizetype to) const
    {
        return text.sliced(tokens[size_t(from)].start, tokens[size_t(to)].end - tokens[size_t(from)].start);
    }
    QStringView gapBefore(qsizetype t) const
    {
        return text.sliced(tokens[size_t(t - 1)].end, tokens[size_t(t)].start - tokens[size_t(t - 1)].end);
    }
    bool joined(qsizetype t) const { return joinedToPrevious(text, tokens, t); }

    // French "a" closes a range only as written "à": without its accent it is the verb. Any "a"
    // closes a between-range ("między 14 a 15", "entre 9 heures a 10 heures").
    bool closesBetweenRange(qsizetype conjunction) const
    {
        const BoundWords& bounds = boundWords();
        if (conjunction < 2 || !bounds.conjunction.contains(word(conjunction)))
            return false;
        for (qsizetype p = std::max<qsizetype>(0, conjunction - 8); p <= conjunction - 2; ++p) {
            if (!bounds.between.contains(word(p)))
                continue;
            const qsizetype from = tokens[size_t(p + 1)].start;
            if (readClock(text.sliced(from, tokens[size_t(conjunction)].start - from), {}))
                return true;
        }
        return false;
    }
    bool isEndToken(qsizetype t) const
    {
        const Token& token = tokens[size_t(t)];
        if (token.word == u"a")
            return token.grave || closesBetweenRange(t);
        return boundWords().end.contains(token.word);
    }
    // A bare number, a dash and French hours: "14-16 heures", "14-16h".
    bool opensHourRange(qsizetype l) const;
    // The token is German "am" ("on"), never a.m.: a weekday, a date or, after a German range
    // word, a noun follows ("um 12 am Montag", "bis 12 am 3. Mai", "bis 12 am Projekt").
    bool isGermanAm(qsizetype t, qsizetype candidateStart) const;
    // A day half follows the token ("9" of "5 to 9 pm", "5 to 9 p.m.", "9 in the evening").
    bool dayHalfFollows(qsizetype t) const;
};

bool Scan::dayHalfFollows(qsizetype t) const
{
    static const AIEntryPattern dayHalf(QStringLiteral(u"^\\s*(?:[ap]\\.\\s*m\\b|(?:") + AIEntryClockWords::eveningPattern() + u'|' +
                                        AIEntryClockWords::morningPattern() + QStringLiteral(u")\\b)"));
    constexpr qsizetype lookAhead = 32;
    const qsizetype end = tokens[size_t(t)].end;
    QString after = unicode::stripDiacriticsAndFold(text.sliced(end, std::min(lookAhead, text.size() - end)));
    after.replace(u'-', u' ');
    return dayHalf.matches(after);
}

bool Scan::isGermanAm(qsizetype t, qsizetype candidateStart) const
{
    static const QSet<QString> weekdays{QStringLiteral("montag"),  QStringLiteral("dienstag"), QStringLiteral("mittwoch"),
                                        QStringLiteral("donnerstag"), QStringLiteral("freitag"), QStringLiteral("samstag"),
                                        QStringLiteral("sonnabend"), QStringLiteral("sonntag"), QStringLiteral("wochenende")};
    static const QSet<QString> germanBounds{QStringLiteral("um"), QStringLiteral("bis"), QStringLiteral("von"),
                                            QStringLiteral("vom"), QStringLiteral("ab"), QStringLiteral("gegen")};
    if (word(t) != u"am" || t + 1 >= count() || !unicode::trimmed(gapBefore(t + 1)).isEmpty())
        return false;
    const Token& next = tokens[size_t(t + 1)];
    if (weekdays.contains(next.word) || next.date)
        return true;
    if (isDigits(next.word) && next.end < text.size() && text[next.end] == u'.')
        return true;
    const bool german = germanBounds.contains(word(candidateStart)) ||
        (candidateStart > 0 && germanBounds.contains(word(candidateStart - 1)));
    return german && text[next.start].isUpper();
}

const AIEntryPattern& frenchHours()
{
    static const AIEntryPattern pattern(QStringLiteral(u"^\\d{1,2}h$"));
    return pattern;
}

bool Scan::opensHourRange(qsizetype l) const
{
    static const AIEntryPattern dashOnly(QStringLiteral(u"^\\s*[-–—]\\s*$"));
    if (l + 1 >= count() || !isDigits(word(l)) || inDuration[size_t(l + 1)] || !dashOnly.matches(gapBefore(l + 1)))
        return false;
    const QString& next = word(l + 1);
    if (frenchHours().matches(next))
        return true;
    return isDigits(next) && l + 2 < count() && unicode::trimmed(gapBefore(l + 2)).isEmpty() &&
        (word(l + 2) == u"heure" || word(l + 2) == u"heures");
}

std::vector<Context> contextsOf(const Scan& scan)
{
    const BoundWords& bounds = boundWords();
    std::vector<Context> contexts(scan.tokens.size());
    for (qsizetype l = 0; l < scan.count(); ++l) {
        Context& context = contexts[size_t(l)];
        context.toClosesRange = l > 0 && scan.word(l - 1) == u"from";
        context.startsAtMinuteFormHour = l >= 2 && bounds.minute.contains(scan.word(l - 1)) &&
            !breaksPhrase(scan.span(l - 2, l)) && !scan.joined(l - 2) && readClock(scan.span(l - 2, l), contexts[size_t(l - 2)]);
        context.afterFrenchBound = l > 0 && (scan.tokens[size_t(l - 1)].grave || bounds.frenchClock.contains(scan.word(l - 1)));
    }
    return contexts;
}

// A number that gives a length is never also a clock: "une réunion de 2 heures" is no start at
// 02:00. French "2h" is no duration the model may quote, but it is no clock either, and nor
// are hours in words after "pendant", "pour" or "durant" ("pendant trois heures").
std::vector<bool> durationTokensOf(const Scan& scan)
{
    const BoundWords& bounds = boundWords();
    const qsizetype count = scan.count();
    std::vector<bool> inDuration(scan.tokens.size(), false);
    const std::vector<std::pair<qsizetype, qsizetype>> durations = AIEntryDurationEvidence::phraseRanges(scan.text);
    for (qsizetype t = 0, d = 0; t < count; ++t) {
        const Token& token = scan.tokens[size_t(t)];
        while (d < qsizetype(durations.size()) && durations[size_t(d)].second <= token.start)
            ++d;
        inDuration[size_t(t)] = inDuration[size_t(t)] ||
            (d < qsizetype(durations.size()) && durations[size_t(d)].first < token.end) ||
            (frenchHours().matches(token.word) && !AIEntryDurationEvidence::frenchHoursAreClock(scan.text, token.start, token.end));
        if (!bounds.frenchLength.contains(token.word))
            continue;
        qsizetype u = t + 1;
        while (u < count && u < t + 4 && (scan.numbers[size_t(u)] || scan.word(u) == u"environ"))
            ++u;
        if (u > t + 1 && u < count && (scan.word(u) == u"heure" || scan.word(u) == u"heures")) {
            for (qsizetype k = t + 1; k <= u; ++k)
                inDuration[size_t(k)] = true;
        }
    }
    return inDuration;
}

Scan scanOf(QStringView text)
{
    Scan scan{text, tokensOf(text), {}, {}, {}};
    scan.numbers.reserve(scan.tokens.size());
    for (const Token& token : scan.tokens)
        scan.numbers.push_back(AIEntryClockTokens::isNumberToken(token.word));
    scan.contexts = contextsOf(scan);
    scan.inDuration = durationTokensOf(scan);
    return scan;
}

// A clock phrase found in the text, with its place.
struct Found {
    qsizetype start;
    qsizetype end;
    // The first and the last token.
    qsizetype first;
    qsizetype last;
    Reading reading;
    AIEntryClockEvidence::Phrase phrase;
    // A bare number that opens a French range of hours ("14" of "14-16 heures").
    bool opensHourRange = false;
    // A bare hour, which is a clock only as the start of a range ("9" of "9 to 5 pm").
    bool bare = false;
};

// Every candidate of up to seven tokens that reads as a clock and either has a boundary or looks
// like one, or is a bare hour, in the order of its first and then its last token. The minutes
// written after a candidate ("75" of "3:75") belong to it: a clock whose minutes do not read is
// none, never its hour alone.
std::vector<Found> clocksOf(const Scan& scan)
{
    const BoundWords& bounds = boundWords();
    const qsizetype count = scan.count();
    std::vector<Found> found;
    for (qsizetype l = 0; l < count; ++l) {
        if (scan.joined(l))
            continue;
        const QString previous = l > 0 ? scan.word(l - 1) : QString();
        bool hasNumber = false;
        for (qsizetype m = l; m < std::min(count, l + longestCandidate); ++m) {
            const QStringView candidate = scan.span(l, m);
            if (breaksPhrase(candidate) || scan.inDuration[size_t(m)] || scan.tokens[size_t(m)].date ||
                scan.tokens[size_t(m)].number)
                break;
            hasNumber = hasNumber || scan.numbers[size_t(m)];
            if (!hasNumber || (m + 1 < count && scan.joined(m + 1)) || scan.isGermanAm(m, l))
                continue;
            Context context = scan.contexts[size_t(l)];
            context.dayHalfFollows = m >= l + 2 && scan.word(m - 1) == u"to" && scan.dayHalfFollows(m);
            const std::optional<Reading> reading = readClock(candidate, context);
            if (!reading)
                continue;
            const QStringList words = AIEntryTimeResolver::words(candidate);
            const QString first = words.value(0);

            std::optional<QString> boundary;
            // "à partir de" opens a range, though its "à" alone closes one.
            if (words.size() >= 3 && words[0] == u"a" && words[1] == u"partir" && words[2] == u"de")
                boundary = QStringLiteral("start");
            else if (bounds.start.contains(first) || bounds.start.contains(previous))
                boundary = QStringLiteral("start");
            else if ((l > 0 && scan.closesBetweenRange(l - 1)) || scan.isEndToken(l) || (l > 0 && scan.isEndToken(l - 1)))
                boundary = QStringLiteral("end");
            const bool opens = m == l && scan.opensHourRange(l);
            const bool bare = !boundary && !opens && !looksLikeClock(candidate, words);
            if (bare && !(m == l && isDigits(scan.word(l))))
                continue;
            found.push_back({scan.tokens[size_t(l)].start, scan.tokens[size_t(m)].end, l, m, *reading,
                             {candidate.toString(), TimelineLogic::format(reading->minute), boundary}, opens, bare});
        }
    }
    return found;
}

// Drops every phrase that another one covers: ordered by start, longer first, a phrase is covered
// when an earlier one reaches at least as far.
std::vector<Found> uncovered(std::vector<Found> found)
{
    std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        return a.start != b.start ? a.start < b.start : a.end > b.end;
    });
    std::vector<Found> kept;
    qsizetype reach = -1;
    for (Found& f : found) {
        if (f.end <= reach)
            continue;
        reach = f.end;
        kept.push_back(std::move(f));
    }
    return kept;
}

// Two clocks are a range when a dash stands between them and each carries a unit or day half
// ("9am - 2pm", "9 Uhr – 12 Uhr", French "14-16 heures"), or when a dash or an end word stands
// between them and the second carries the day half ("3:30 to 5 pm", "2:15-3:45pm", "9 to 5 pm").
// Phrases that overlap without one covering the other ("halb zehn Uhr" and "zehn Uhr vierzig")
// have nothing between them.
bool isRange(const Scan& scan, const Found& a, const Found& b)
{
    static const AIEntryPattern dash(QStringLiteral(u"^\\s*\\.?\\s*[-–—]\\s*$"));
    if (b.start < a.end)
        return false;
    const QStringView between = scan.text.sliced(a.end, b.start - a.end);
    const bool dashed = dash.matches(between);
    const bool endWord = unicode::trimmed(between).isEmpty()
        ? scan.isEndToken(b.first)
        : b.first == a.last + 2 && scan.isEndToken(a.last + 1) && unicode::trimmed(scan.gapBefore(a.last + 1)).isEmpty() &&
            unicode::trimmed(scan.gapBefore(b.first)).isEmpty();
    const bool dayHalf = b.reading.evening || b.reading.morning;
    return (dashed && (a.reading.marked || a.opensHourRange) && b.reading.marked) || ((dashed || endWord) && dayHalf);
}

// Two phrases that overlap without one covering the other are one clock where their union reads as
// one ("at a quarter past 7" and "a quarter past 7 in the morning"), and stay two otherwise.
void joinOverlaps(const Scan& scan, std::vector<Found>& kept)
{
    for (size_t i = 0; i + 1 < kept.size();) {
        Found& a = kept[i];
        const Found& b = kept[i + 1];
        if (b.start >= a.end) {
            ++i;
            continue;
        }
        const QStringView both = scan.span(a.first, b.last);
        const std::optional<Reading> reading = readClock(both, scan.contexts[size_t(a.first)]);
        if (!reading) {
            ++i;
            continue;
        }
        a.end = b.end;
        a.last = b.last;
        a.reading = *reading;
        a.phrase = {both.toString(), TimelineLogic::format(reading->minute), a.phrase.boundary ? a.phrase.boundary : b.phrase.boundary};
        kept.erase(kept.begin() + qsizetype(i + 1));
    }
}

// A bare hour stays only as the start of a range ("9" of "9 to 5 pm", "2" of "2-4 pm").
void dropBareHours(const Scan& scan, std::vector<Found>& kept)
{
    std::vector<Found> out;
    out.reserve(kept.size());
    for (size_t i = 0; i < kept.size(); ++i) {
        if (!kept[i].bare || (i + 1 < kept.size() && !kept[i + 1].bare && isRange(scan, kept[i], kept[i + 1])))
            out.push_back(std::move(kept[i]));
    }
    kept = std::move(out);
}

void markRanges(const Scan& scan, std::vector<Found>& kept)
{
    for (size_t i = 0; i + 1 < kept.size(); ++i) {
        Found& a = kept[i];
        Found& b = kept[i + 1];
        if (isRange(scan, a, b)) {
            a.phrase.boundary = a.phrase.boundary.value_or(QStringLiteral("start"));
            b.phrase.boundary = b.phrase.boundary.value_or(QStringLiteral("end"));
        }
    }
}

// The sides of a range take the day half that only one of them names where it fits: "from 2 to
// 4pm" starts at 14:00, "from 2 pm to 4:15" ends at 16:15.
void shareDayHalves(std::vector<Found>& kept)
{
    for (size_t i = 0; i + 1 < kept.size(); ++i) {
        Found& a = kept[i];
        Found& b = kept[i + 1];
        if (a.phrase.boundary == u"start" && b.phrase.boundary == u"end") {
            a.phrase.time = TimelineLogic::format(AIEntryClockReading::rangeStartMinute(a.reading, b.reading));
            b.phrase.time = TimelineLogic::format(AIEntryClockReading::rangeEndMinute(a.reading, b.reading));
        }
    }
}

} // namespace

QJsonObject AIEntryClockEvidence::Phrase::toJson() const
{
    QJsonObject object{{QStringLiteral("text"), text}, {QStringLiteral("time"), time}};
    if (boundary)
        object.insert(QStringLiteral("boundary"), *boundary);
    return object;
}

std::optional<int> AIEntryClockEvidence::parse(QStringView phrase)
{
    if (const std::optional<Reading> reading = readClock(phrase, {}))
        return reading->minute;
    return std::nullopt;
}

std::optional<int> AIEntryClockEvidence::rangeStart(QStringView start, QStringView end)
{
    const std::optional<Reading> first = readClock(start, {});
    if (!first)
        return std::nullopt;
    const std::optional<Reading> last = readClock(end, {});
    return last ? AIEntryClockReading::rangeStartMinute(*first, *last) : first->minute;
}

std::optional<int> AIEntryClockEvidence::rangeEnd(QStringView start, QStringView end)
{
    const std::optional<Reading> last = readClock(end, {});
    if (!last)
        return std::nullopt;
    const std::optional<Reading> first = readClock(start, {});
    return first ? AIEntryClockReading::rangeEndMinute(*first, *last) : last->minute;
}

std::vector<AIEntryClockEvidence::Phrase> AIEntryClockEvidence::phrases(QStringView text)
{
    if (text.size() > longestText)
        return {};
    const Scan scan = scanOf(text);
    std::vector<Found> kept = uncovered(clocksOf(scan));
    joinOverlaps(scan, kept);
    dropBareHours(scan, kept);
    markRanges(scan, kept);
    shareDayHalves(kept);
    std::vector<Phrase> out;
    out.reserve(kept.size());
    for (Found& f : kept)
        out.push_back(std::move(f.phrase));
    return out;
}

namespace {

// The user's text as the answer checks read it for every boundary: its word form and, for a text
// that is scanned at all, its tokens.
struct Source {
    QStringView text;
    AIEntryTimeResolver::WordForm words;
    std::vector<Token> tokens;

    explicit Source(QStringView t)
        : text(t)
        , words(t)
        , tokens(t.size() > longestText ? std::vector<Token>() : tokensOf(t))
    {
    }

    // Whether the tokens from `a` on are the words of a quote.
    bool occursAt(qsizetype a, const QStringList& quoteWords) const
    {
        if (a + quoteWords.size() > qsizetype(tokens.size()))
            return false;
        for (qsizetype k = 0; k < quoteWords.size(); ++k) {
            if (tokens[size_t(a + k)].word != quoteWords[k])
                return false;
        }
        return true;
    }

    // The text holds the clock quote as whole words, and somewhere outside a decimal, a measure, an
    // id or a date: "1" of "at 1.5x" or "12" of "um 12,5 %" is no clock the user said.
    bool saysClock(QStringView clock) const
    {
        if (!words.contains(clock))
            return false;
        const QStringList quoteWords = AIEntryTimeResolver::words(clock);
        bool occurs = false;
        for (qsizetype a = 0; a < qsizetype(tokens.size()); ++a) {
            if (!occursAt(a, quoteWords))
                continue;
            occurs = true;
            const auto first = tokens.begin() + a;
            if (std::none_of(first, first + quoteWords.size(), [](const Token& t) { return t.number || t.date; }))
                return true;
        }
        // Tokens that cut the words otherwise than the quote leave the word check to decide.
        return !occurs;
    }
};

std::optional<QString> clockPhraseIn(QStringView phrase, QStringView boundary, const Source& source)
{
    if (phrase.size() > longestQuote && unicode::graphemeCount(phrase) > longestQuote)
        return std::nullopt;
    const auto withoutPrefix = [](QStringView p) {
        const auto prefix = clockPrefix().findFirst(p);
        return prefix ? p.sliced(prefix->end).toString() : p.toString();
    };
    if (source.words.contains(phrase)) {
        if (AIEntryClockEvidence::parse(phrase))
            return withoutPrefix(phrase);
        static const AIEntryPattern between(QStringLiteral(u"(?i)^\\s*(zwischen|between|entre|między|miedzy)\\s+"));
        static const AIEntryPattern betweenRange(QStringLiteral(
            u"(?i)^\\s*(?:zwischen|between|entre|między|miedzy)\\s+(.+?)\\s+(?:und|and|et|a)\\s+(.+?)\\s*$"));
        static const AIEntryPattern fromRange(QStringLiteral(
            u"(?i)^\\s*(?:(?:von|from|de|od)\\s+)?(.+?)\\s+(?:bis|until|to|à|do)\\s+(.+?)\\s*$"));
        const auto match = (between.matches(phrase) ? betweenRange : fromRange).findFirst(phrase);
        if (!match)
            return std::nullopt;
        const auto [from, to] = match->groups[boundary == u"start" ? 0 : 1];
        const QStringView side = phrase.sliced(from, to - from);
        if (AIEntryClockEvidence::parse(side))
            return side.toString();
        return std::nullopt;
    }
    const QString shortened = withoutPrefix(phrase);
    if (shortened != phrase && AIEntryClockEvidence::parse(shortened) && source.words.contains(shortened))
        return shortened;
    return std::nullopt;
}

std::optional<QString> expandedClockPhraseIn(QStringView quote, const Source& source)
{
    const std::optional<int> q = AIEntryClockEvidence::parse(quote);
    if (!q || source.text.size() > longestText)
        return std::nullopt;
    const QStringView text = source.text;
    const std::vector<Token>& tokens = source.tokens;
    const QStringList quoteWords = AIEntryTimeResolver::words(quote);
    const qsizetype v = quoteWords.size();
    const qsizetype count = qsizetype(tokens.size());
    if (v == 0 || count < v)
        return std::nullopt;
    const auto isStopWord = [](const QString& w) { return boundWords().stop.contains(w); };
    static const AIEntryPattern dottedClock(QStringLiteral(u"^\\d{1,2}\\s*\\.\\s*\\d{2}$"));

    std::optional<QString> first;
    bool occurs = false;
    for (qsizetype a = 0; a + v <= count; ++a) {
        if (!source.occursAt(a, quoteWords))
            continue;
        occurs = true;
        std::optional<QString> expansion;
        for (qsizetype i = std::max<qsizetype>(0, a - 4); i <= a; ++i) {
            for (qsizetype j = a + v - 1; j <= std::min(a + v + 3, count - 1); ++j) {
                if ((i == a && j == a + v - 1) || j - i + 1 > 7 || joinedToPrevious(text, tokens, i))
                    continue;
                bool stop = false;
                for (qsizetype k = i; k <= j && !stop; ++k)
                    stop = isStopWord(tokens[size_t(k)].word);
                if (stop)
                    continue;
                const QStringView window = text.sliced(tokens[size_t(i)].start, tokens[size_t(j)].end - tokens[size_t(i)].start);
                if (breaksPhrase(window) || (window.contains(u'.') && !dottedClock.matches(window)))
                    continue;
                const std::optional<int> minute = AIEntryClockEvidence::parse(window);
                if (!minute || *minute == *q)
                    continue;
                if (!expansion || unicode::graphemeCount(window) > unicode::graphemeCount(*expansion))
                    expansion = window.toString();
            }
        }
        if (!expansion)
            return std::nullopt;
        if (!first)
            first = expansion;
    }
    return occurs ? first : std::nullopt;
}

} // namespace

std::optional<QString> AIEntryClockEvidence::clockPhrase(QStringView phrase, QStringView boundary, QStringView text)
{
    return clockPhraseIn(phrase, boundary, Source(text));
}

std::optional<QString> AIEntryClockEvidence::expandedClockPhrase(QStringView quote, QStringView text)
{
    return expandedClockPhraseIn(quote, Source(text));
}

namespace {

bool computedFromDuration(const AIEntryProposal& p, QStringView b, const Source& source)
{
    const bool hasReference = b == u"start" ? p.startReference.has_value() : p.endReference.has_value();
    if (p.durationBoundary != b || hasReference || !p.durationText || !source.words.contains(*p.durationText))
        return false;
    const std::optional<int> d = AIEntryDurationEvidence::parse(*p.durationText);
    const auto start = TimeInput::parse(p.start);
    const auto end = TimeInput::parse(p.end);
    return d && start && end && *end - *start == *d;
}

// The minute of the day the phrase says for its side, read with the other side's phrase where
// there is one (a side without a day half takes the other's); -1 when the phrase is no clock.
int spokenMinutes(const QString& phrase, const std::optional<QString>& other, bool isStart)
{
    std::optional<int> minute;
    if (!other)
        minute = AIEntryClockEvidence::parse(phrase);
    else if (isStart)
        minute = AIEntryClockEvidence::rangeStart(phrase, *other);
    else
        minute = AIEntryClockEvidence::rangeEnd(*other, phrase);
    return minute.value_or(-1);
}

} // namespace

std::optional<QString> AIEntryClockEvidence::feedback(const std::vector<AIEntryProposal>& proposals, QStringView text)
{
    const Source source(text);
    QStringList lines;
    for (size_t index = 0; index < proposals.size(); ++index) {
        const AIEntryProposal& p = proposals[index];
        const QString n = QString::number(index + 1);
        for (const QString& b : {QStringLiteral("start"), QStringLiteral("end")}) {
            const bool isStart = b == u"start";
            const QString& clock = isStart ? p.start : p.end;
            const std::optional<QString>& quote = isStart ? p.startText : p.endText;
            const std::optional<AIEntryTimeReference>& reference = isStart ? p.startReference : p.endReference;
            const QString entry = u"Entry " + n + u' ' + b;

            if (computedFromDuration(p, b, source))
                continue;
            const std::optional<QString> c = quote ? clockPhraseIn(*quote, b, source) : std::nullopt;
            if (reference) {
                if (c && source.saysClock(*c)) {
                    if (const std::optional<int> m = parse(*c)) {
                        lines.append(entry + u": the user explicitly said ‘" + *c + u"’. Set " + b + u" to " +
                                     TimelineLogic::format(*m) + u", keep " + b + u"Text as ‘" + *c + u"’, and set " + b +
                                     u"Reference to null. Do not attach any calendar event to this clock.");
                        continue;
                    }
                }
                if (unicode::graphemeCount(reference->event) > 160 || !source.words.contains(reference->event)) {
                    lines.append(u"Entry " + n + u' ' + b +
                                 u"Reference: this event name is absent from text. Remove the reference. Use the "
                                 u"user's explicit clock with its exact quote, or leave the boundary unknown (all "
                                 u"three fields null).");
                }
                if (reference->sourcePhrase && !source.words.contains(*reference->sourcePhrase)) {
                    lines.append(u"Entry " + n + u' ' + b +
                                 u"Phrase: the complete event-boundary quote must occur verbatim in text, including "
                                 u"its before/after relation.");
                }
                continue;
            }
            if (clock.isEmpty() && (!quote || quote->isEmpty()))
                continue;
            const std::optional<QString> phrase = c && source.saysClock(*c) ? c : std::nullopt;
            // A side without a day half of its own may take the other's ("from 2 to 4pm", "from 2 pm
            // to 4:15").
            const std::optional<QString>& otherText = isStart ? p.endText : p.startText;
            const bool otherIsEvent = isStart ? p.endReference.has_value() : p.startReference.has_value();
            std::optional<QString> other;
            if (phrase && !otherIsEvent && otherText) {
                other = clockPhraseIn(*otherText, isStart ? u"end" : u"start", source);
                if (other && !source.saysClock(*other))
                    other.reset();
            }
            const int said = phrase ? spokenMinutes(*phrase, other, isStart) : -1;
            if (said < 0) {
                lines.append(entry + u": provide " + b +
                             u"Text as the COMPLETE exact clock phrase from text, and its correct HH:mm value. If no "
                             u"clock is spoken, leave the clock and quote null. Never copy a clock from context.");
                continue;
            }
            if (const std::optional<QString> x = expandedClockPhraseIn(*phrase, source)) {
                lines.append(entry + u": ‘" + *phrase + u"’ omits part of the clock. Use the complete phrase ‘" + *x +
                             u"’ and its HH:mm value. Do not drop half/quarter/minute modifiers.");
                continue;
            }
            const std::optional<int> parsed = TimeInput::parse(clock);
            if (parsed.value_or(-1) != said) {
                lines.append(entry + u": ‘" + *phrase + u"’ is " + TimelineLogic::format(said) + u". Set " + b +
                             u" to this exact value and keep " + b + u"Reference null. Context cannot override it.");
            }
        }
    }
    if (lines.isEmpty())
        return std::nullopt;
    return lines.join(u'\n');
}

} // namespace kavel
