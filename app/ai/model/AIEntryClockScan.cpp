#include "ai/model/AIEntryClockScan.h"

#include "ai/model/AIEntryClockWords.h"
#include "ai/model/AIEntryDurationEvidence.h"
#include "ai/model/AIEntryPattern.h"
#include "ai/model/AIEntryTimeResolver.h"
#include "foundation/core/Unicode.h"

#include <QSet>

#include <algorithm>
#include <numeric>

namespace kavel {

namespace {

using AIEntryClockPhrase::Context;
using AIEntryClockPhrase::readClock;
using AIEntryClockPhrase::Reading;
using AIEntryClockTokens::breaksPhrase;
using AIEntryClockTokens::isDigits;
using AIEntryClockTokens::Token;
using AIEntryClockWords::BoundWords;
using AIEntryClockWords::boundWords;
using Clock = AIEntryClockScan::Clock;

constexpr qsizetype longestCandidate = 7;

// A candidate without a boundary is a clock only where it looks like one: a colon, a clock word,
// a half or quarter, a day half.
bool looksLikeClock(QStringView candidate, const QStringList& words)
{
    if (candidate.contains(u':'))
        return true;
    static const AIEntryPattern unitOrHalf(QStringLiteral(u"\\b(?:") + AIEntryClockWords::unitPattern() +
                                           QStringLiteral(u"|halb|viertel|quarter|half|hours)\\b"));
    const QString folded = unicode::stripDiacriticsAndFold(candidate);
    if (unitOrHalf.matches(folded))
        return true;
    // A day half at its end: "9 pm", "3 rano", "8 wieczorem", "7 du soir".
    static const AIEntryPattern dayHalf(QStringLiteral(u"\\s(?:") + AIEntryClockWords::eveningPattern() + u'|' +
                                        AIEntryClockWords::morningPattern() + QStringLiteral(u")$"));
    if (words.size() >= 2 && dayHalf.matches(folded))
        return true;
    // "4pm", "4 p.m.", "eight p.m." and French "9h30", "9h 05" and "9h".
    static const AIEntryPattern written(
        QStringLiteral(u"(?i)(?:\\d\\s*[ap]\\.\\s*m|\\p{L}\\s+[ap]\\.\\s*m|\\d[ap]m|\\d{1,2}h(?:\\s*\\d{2})?)$"));
    return written.matches(candidate);
}

const AIEntryPattern& frenchHours()
{
    static const AIEntryPattern pattern(QStringLiteral(u"^\\d{1,2}h$"));
    return pattern;
}

std::vector<Context> contextsOf(const AIEntryClockScan& scan)
{
    const BoundWords& bounds = boundWords();
    std::vector<Context> contexts(scan.tokens.size());
    for (qsizetype l = 0; l < scan.count(); ++l) {
        Context& context = contexts[size_t(l)];
        context.toClosesRange = l > 0 && scan.word(l - 1) == u"from";
        context.startsAtMinuteFormHour = l >= 2 && bounds.minute.contains(scan.word(l - 1)) &&
                                         !breaksPhrase(scan.span(l - 2, l)) && !scan.joined(l - 2) &&
                                         readClock(scan.span(l - 2, l), contexts[size_t(l - 2)]);
        context.afterFrenchBound =
            l > 0 && (scan.tokens[size_t(l - 1)].grave || bounds.frenchClock.contains(scan.word(l - 1)));
    }
    return contexts;
}

// A number that gives a length is never also a clock: "une réunion de 2 heures" is no start at
// 02:00. Hours with "h" ("2h", "2 h") are no duration the model may quote, but no clock either
// unless something says so, and nor are hours in words after "pendant", "pour" or "durant"
// ("pendant trois heures").
std::vector<bool> durationTokensOf(const AIEntryClockScan& scan)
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
                                (frenchHours().matches(token.word) && !scan.joined(t) &&
                                 !AIEntryDurationEvidence::frenchHoursAreClock(scan.text, token.start, token.end));
        // The minutes of a written clock are no hours ("8,45 h", "8.15 h").
        if (token.word == u"h" && t > 0 && isDigits(scan.word(t - 1)) && !scan.joined(t - 1) &&
            !scan.gapBefore(t).isEmpty() && unicode::trimmed(scan.gapBefore(t)).isEmpty() &&
            !AIEntryDurationEvidence::frenchHoursAreClock(scan.text, scan.tokens[size_t(t - 1)].start, token.end)) {
            inDuration[size_t(t - 1)] = true;
            inDuration[size_t(t)] = true;
        }
        // A number with an hour unit after it is a length, though no duration the model may quote:
        // "Czas: 1 godzina 20 minut", "une pause de trois heures" ("à trois heures" is a clock).
        if (t + 1 < count && !scan.joined(t + 1) && unicode::trimmed(scan.gapBefore(t + 1)).isEmpty()) {
            const QString& unit = scan.word(t + 1);
            const bool hours = unit == u"heure" || unit == u"heures";
            if ((unit == u"godzina" && isDigits(token.word)) ||
                (hours && scan.numbers[size_t(t)] && !isDigits(token.word) &&
                 !AIEntryDurationEvidence::frenchHoursAreClock(scan.text, token.start, scan.tokens[size_t(t + 1)].end))) {
                // The whole number: "vingt et une heures".
                qsizetype first = t;
                while (first > 0 && scan.numbers[size_t(first - 1)] && !isDigits(scan.word(first - 1)) &&
                       unicode::trimmed(scan.gapBefore(first)).remove(u'-').isEmpty())
                    --first;
                for (qsizetype k = first; k <= t + 1; ++k)
                    inDuration[size_t(k)] = true;
            }
        }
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

// Every candidate of up to seven tokens that reads as a clock and either has a boundary or looks
// like one, or is a bare hour or dotted clock, in the order of its first and then its last token.
// The minutes written after a candidate ("75" of "3:75") belong to it: a clock whose minutes do
// not read is none, never its hour alone.
std::vector<Clock> candidatesOf(const AIEntryClockScan& scan)
{
    const BoundWords& bounds = boundWords();
    const qsizetype count = scan.count();
    std::vector<Clock> found;
    for (qsizetype l = 0; l < count; ++l) {
        if (scan.joined(l))
            continue;
        const QString previous = l > 0 ? scan.word(l - 1) : QString();
        bool hasNumber = false;
        for (qsizetype m = l; m < std::min(count, l + longestCandidate); ++m) {
            const Token& token = scan.tokens[size_t(m)];
            if (scan.inDuration[size_t(m)] || token.date || token.number || breaksPhrase(scan.span(l, m)))
                break;
            hasNumber = hasNumber || scan.numbers[size_t(m)];
            if (!hasNumber)
                continue;
            const std::optional<Reading> reading = scan.read(l, m);
            if (!reading)
                continue;
            const QStringView candidate = scan.span(l, m);
            const QStringList words = AIEntryTimeResolver::words(candidate);
            const QString first = words.value(0);

            std::optional<QString> boundary;
            // "à partir de" opens a range, though its "à" alone closes one.
            if (words.size() >= 3 && words[0] == u"a" && words[1] == u"partir" && words[2] == u"de")
                boundary = QStringLiteral("start");
            else if (bounds.start.contains(first) || bounds.start.contains(previous) || bounds.opening.contains(first) ||
                     bounds.opening.contains(previous))
                boundary = QStringLiteral("start");
            else if ((l > 0 && scan.closesBetweenRange(l - 1)) || scan.isEndToken(l) ||
                     (l > 0 && scan.isEndToken(l - 1)) || bounds.closing.contains(first) ||
                     bounds.closing.contains(previous))
                boundary = QStringLiteral("end");
            const bool opens = m == l && scan.opensHourRange(l);
            const bool bare = !boundary && !opens && !looksLikeClock(candidate, words);
            const bool bareHour = m == l && isDigits(scan.word(l));
            const bool bareDotted =
                m == l + 1 && isDigits(scan.word(l)) && isDigits(scan.word(m)) && scan.gapBefore(m) == u".";
            if (bare && !bareHour && !bareDotted)
                continue;
            found.push_back({l, m, scan.tokens[size_t(l)].start, token.end, *reading, reading->minute, boundary, opens,
                             bare, bare && bareDotted});
        }
    }
    return found;
}

// Drops every clock that another one covers: ordered by start, longer first, a clock is covered
// when an earlier one reaches at least as far.
std::vector<Clock> uncovered(std::vector<Clock> found)
{
    // The order is kept in indices: the clocks themselves are moved once, into the result.
    std::vector<size_t> order(found.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(), [&found](size_t x, size_t y) {
        const Clock& a = found[x];
        const Clock& b = found[y];
        return a.start != b.start ? a.start < b.start : a.end > b.end;
    });
    std::vector<Clock> kept;
    qsizetype reach = -1;
    for (const size_t i : order) {
        Clock& f = found[i];
        if (f.end <= reach)
            continue;
        reach = f.end;
        kept.push_back(std::move(f));
    }
    return kept;
}

// Minutes written with a colon, a dot or a comma: "10.30am", "bis 13.00 Uhr", "10,15 Uhr".
bool hasMinutes(const AIEntryClockScan& scan, const Clock& c)
{
    for (qsizetype t = c.first + 1; t <= c.last; ++t) {
        if (scan.joined(t) && isDigits(scan.word(t - 1)) && unicode::trimmed(scan.gapBefore(t)).size() == 1)
            return true;
    }
    return false;
}

// A clock's number after a clock word before it: "8" of "godz. 8".
bool hourAfterUnit(const AIEntryClockScan& scan, const Clock& c)
{
    return c.last > c.first && isDigits(scan.word(c.last)) && AIEntryClockWords::isUnitBefore(scan.word(c.last - 1));
}

// Two clocks are a range when an end word stands between them ("10 bis 12 Uhr", "14 to 16",
// "9 to 5 pm", "von 9 bis 17 Uhr", "1 p.m. to 4"), or a dash and the second carries the day half
// ("2:15-3:45pm", "9.30-10.30am"), or a dash and each is written as a clock, with a unit, a day
// half or its minutes ("9am - 2pm", "9 Uhr – 12 Uhr", "11:30-13:30", "9.30-10.30 Uhr", "18:10 -
// 22.32"), or the first is a bare number before the second's unit ("14-16 Uhr", "14-16 heures"), or
// the first's clock word before its number gives the second bare hour its own ("godz. 8-16").
// A dotted start is a clock before an end word only where the end has minutes too ("9.30 to
// 10.30am"; "10.45 to 12 pm" may be a decimal). Clocks that overlap without one covering the other
// ("halb zehn Uhr" and "zehn Uhr vierzig") have nothing between them.
bool isRange(const AIEntryClockScan& scan, const Clock& a, const Clock& b)
{
    static const AIEntryPattern dash(QStringLiteral(u"^\\s*\\.?\\s*[-–—]\\s*$"));
    static const AIEntryPattern dottedDayHalf(QStringLiteral(u"(?i)[ap]\\.\\s*m$"));
    if (b.start < a.end)
        return false;
    const QStringView between = scan.text.sliced(a.end, b.start - a.end);
    const bool dashed = dash.matches(between);
    if (a.dotted && !dashed && !hasMinutes(scan, b))
        return false;
    // The period of a dotted day half may stand before the end word: "1 p.m. to 4".
    const bool period = dottedDayHalf.matches(scan.span(a.first, a.last));
    const auto blank = [](QStringView gap, bool periodAllowed) {
        const QString g = unicode::trimmed(gap);
        return g.isEmpty() || (periodAllowed && g == u".");
    };
    const bool endWord = blank(between, period)
                             ? scan.isEndToken(b.first)
                             : b.first == a.last + 2 && scan.isEndToken(a.last + 1) &&
                                   blank(scan.gapBefore(a.last + 1), period) && blank(scan.gapBefore(b.first), false);
    const bool dayHalf = b.reading.evening || b.reading.morning;
    // A unit, a day half or minutes written with a colon or dot.
    const auto written = [&](const Clock& c) {
        const QStringView text = scan.span(c.first, c.last);
        return c.reading.marked || c.dotted || looksLikeClock(text, AIEntryTimeResolver::words(text));
    };
    const bool bareHour = b.first == b.last && isDigits(scan.word(b.first));
    // A bare hour dashed to a clock with its minutes: "8-9:30 Uhr", "13-14:30", "9-10h30", "9-10.15
    // Uhr"; a dot alone may be a decimal's.
    static const AIEntryPattern minutesWritten(QStringLiteral(u"\\d(?::|h\\s*)\\d\\d"));
    const auto withMinutes = [&](const Clock& c) {
        return minutesWritten.matches(scan.span(c.first, c.last)) || (hasMinutes(scan, c) && c.reading.marked);
    };
    const bool bareStart = a.first == a.last && isDigits(scan.word(a.first));
    return endWord || (dashed && (dayHalf || ((written(a) || a.opensHourRange) && written(b)) ||
                                  (b.first == a.last + 1 && hourAfterUnit(scan, a) && bareHour) ||
                                  (bareStart && b.first == a.last + 1 && withMinutes(b))));
}

// Two clocks that overlap without one covering the other are one where their union reads as one
// ("at a quarter past 7" and "a quarter past 7 in the morning"), and stay two otherwise.
void joinOverlaps(const AIEntryClockScan& scan, std::vector<Clock>& kept)
{
    for (size_t i = 0; i + 1 < kept.size();) {
        Clock& a = kept[i];
        const Clock& b = kept[i + 1];
        if (b.start >= a.end) {
            ++i;
            continue;
        }
        const std::optional<Reading> reading = scan.read(a.first, b.last);
        if (!reading) {
            ++i;
            continue;
        }
        a.end = b.end;
        a.last = b.last;
        a.reading = *reading;
        a.minute = reading->minute;
        a.boundary = a.boundary ? a.boundary : b.boundary;
        kept.erase(kept.begin() + qsizetype(i + 1));
    }
}

// A bare hour or dotted clock stays only as the start of a range ("9" of "9 to 5 pm", "2" of
// "2-4 pm", "10" of "10 bis 12 Uhr", "9.00" of "9.00-17.00"), and a dotted clock or a bare hour as
// the end of a dash range whose start says it is one ("22.32" of "18:10 - 22.32", "16" of "godz.
// 8-16").
void dropBareClocks(const AIEntryClockScan& scan, std::vector<Clock>& kept)
{
    const auto endsDashRange = [&](const Clock& a, const Clock& b) {
        return b.bare && (b.dotted || hourAfterUnit(scan, a)) && isRange(scan, a, b);
    };
    std::vector<Clock> out;
    out.reserve(kept.size());
    bool previousKept = false;
    for (size_t i = 0; i < kept.size(); ++i) {
        const bool opens = i + 1 < kept.size() && (!kept[i + 1].bare || endsDashRange(kept[i], kept[i + 1])) &&
                           isRange(scan, kept[i], kept[i + 1]);
        const bool closes = i > 0 && previousKept && endsDashRange(kept[i - 1], kept[i]);
        previousKept = !kept[i].bare || opens || closes;
        if (previousKept)
            out.push_back(kept[i]);
    }
    kept = std::move(out);
}

void markRanges(const AIEntryClockScan& scan, std::vector<Clock>& kept)
{
    for (size_t i = 0; i + 1 < kept.size(); ++i) {
        Clock& a = kept[i];
        Clock& b = kept[i + 1];
        if (isRange(scan, a, b)) {
            a.boundary = a.boundary.value_or(QStringLiteral("start"));
            b.boundary = b.boundary.value_or(QStringLiteral("end"));
        }
    }
}

// French "à" closes a range, but alone before a clock of an activity whose length the sentence
// states it gives the time the activity takes place, no end: "Réunion à 8 h 45 pendant 30 minutes".
void openLoneFrenchEnds(const AIEntryClockScan& scan, std::vector<Clock>& kept)
{
    const auto sentenceEnds = [&](qsizetype t) {
        const QStringView gap = scan.gapBefore(t);
        return gap.contains(u'.') || gap.contains(u'!') || gap.contains(u'?') || gap.contains(u'\n');
    };
    const auto durationInSentence = [&](const Clock& c) {
        for (qsizetype t = c.first; t > 0 && !sentenceEnds(t); --t) {
            if (scan.inDuration[size_t(t - 1)])
                return true;
        }
        for (qsizetype t = c.last + 1; t < scan.count() && !sentenceEnds(t); ++t) {
            if (scan.inDuration[size_t(t)])
                return true;
        }
        return false;
    };
    for (size_t i = 0; i < kept.size(); ++i) {
        Clock& c = kept[i];
        if (c.boundary != u"end")
            continue;
        const qsizetype a = scan.word(c.first) == u"a" ? c.first : c.first - 1;
        if (a < 0 || scan.word(a) != u"a" || !scan.tokens[size_t(a)].grave || (a > 0 && scan.word(a - 1) == u"jusqu"))
            continue;
        if ((i > 0 && isRange(scan, kept[i - 1], c)) || !durationInSentence(c))
            continue;
        c.boundary.reset();
    }
}

// The sides of a range take the day half that only one of them names where it fits: "from 2 to
// 4pm" starts at 14:00, "from 2 pm to 4:15" ends at 16:15.
void shareDayHalves(const AIEntryClockScan& scan, std::vector<Clock>& kept)
{
    for (size_t i = 0; i + 1 < kept.size(); ++i) {
        Clock& a = kept[i];
        Clock& b = kept[i + 1];
        if (a.boundary == u"start" && b.boundary == u"end") {
            a.minute = AIEntryClockPhrase::rangeStartMinute(a.reading, b.reading);
            b.minute = AIEntryClockPhrase::rangeEndMinute(a.reading, b.reading, isRange(scan, a, b));
        }
    }
}

} // namespace

AIEntryClockScan::AIEntryClockScan(QStringView t) : text(t)
{
    tokens = AIEntryClockTokens::tokensOf(text);
    numbers.reserve(tokens.size());
    for (const Token& token : tokens)
        numbers.push_back(AIEntryClockTokens::isNumberToken(token.word));
    contexts = contextsOf(*this);
    inDuration = durationTokensOf(*this);
    clocks = uncovered(candidatesOf(*this));
    joinOverlaps(*this, clocks);
    dropBareClocks(*this, clocks);
    markRanges(*this, clocks);
    openLoneFrenchEnds(*this, clocks);
    shareDayHalves(*this, clocks);
}

std::optional<Reading> AIEntryClockScan::read(qsizetype from, qsizetype to) const
{
    if (from < 0 || to >= count() || from > to || joined(from) || (to + 1 < count() && joined(to + 1)))
        return std::nullopt;
    // Nor does a clock end before the "h" and the minutes after it ("à 11" of "à 11 h 75").
    if (to + 2 < count() && word(to + 1) == u"h" && joined(to + 2))
        return std::nullopt;
    for (qsizetype t = from; t <= to; ++t) {
        const Token& token = tokens[size_t(t)];
        if (inDuration[size_t(t)] || token.date || token.number)
            return std::nullopt;
    }
    const QStringView candidate = span(from, to);
    if (breaksPhrase(candidate) || isGermanAm(to, from))
        return std::nullopt;
    Context context = contexts[size_t(from)];
    context.dayHalfFollows = to >= from + 2 && word(to - 1) == u"to" && dayHalfFollows(to);
    return readClock(candidate, context);
}

bool AIEntryClockScan::closesBetweenRange(qsizetype conjunction) const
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

bool AIEntryClockScan::isEndToken(qsizetype t) const
{
    const Token& token = tokens[size_t(t)];
    if (token.word == u"a")
        return token.grave || closesBetweenRange(t);
    return boundWords().end.contains(token.word);
}

bool AIEntryClockScan::dayHalfFollows(qsizetype t) const
{
    static const AIEntryPattern dayHalf(QStringLiteral(u"^\\s*(?:[ap]\\.\\s*m\\b|(?:") +
                                        AIEntryClockWords::eveningPattern() + u'|' +
                                        AIEntryClockWords::morningPattern() + QStringLiteral(u")\\b)"));
    constexpr qsizetype lookAhead = 32;
    const qsizetype end = tokens[size_t(t)].end;
    QString after = unicode::stripDiacriticsAndFold(text.sliced(end, std::min(lookAhead, text.size() - end)));
    after.replace(u'-', u' ');
    return dayHalf.matches(after);
}

bool AIEntryClockScan::isGermanAm(qsizetype t, qsizetype candidateStart) const
{
    static const QSet<QString> weekdays{
        QStringLiteral("montag"),     QStringLiteral("dienstag"), QStringLiteral("mittwoch"),
        QStringLiteral("donnerstag"), QStringLiteral("freitag"),  QStringLiteral("samstag"),
        QStringLiteral("sonnabend"),  QStringLiteral("sonntag"),  QStringLiteral("wochenende")};
    static const QSet<QString> germanBounds{QStringLiteral("um"),  QStringLiteral("bis"), QStringLiteral("von"),
                                            QStringLiteral("vom"), QStringLiteral("ab"),  QStringLiteral("gegen")};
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

bool AIEntryClockScan::opensHourRange(qsizetype l) const
{
    static const AIEntryPattern dashOnly(QStringLiteral(u"^\\s*[-–—]\\s*$"));
    if (l + 1 >= count() || !isDigits(word(l)) || inDuration[size_t(l + 1)] || !dashOnly.matches(gapBefore(l + 1)))
        return false;
    const QString& next = word(l + 1);
    if (frenchHours().matches(next))
        return true;
    if (!isDigits(next) || l + 2 >= count() || !unicode::trimmed(gapBefore(l + 2)).isEmpty())
        return false;
    const QString& unit = word(l + 2);
    return unit == u"heure" || unit == u"heures" || unit == u"uhr" || unit == u"h" ||
           (unit == u"o" && l + 3 < count() && word(l + 3) == u"clock");
}

} // namespace kavel
