#include "ai/model/AIEntryClockEvidence.h"

#include "ai/model/AIEntryClockWords.h"
#include "ai/model/AIEntryDurationEvidence.h"
#include "ai/model/AIEntryPattern.h"
#include "ai/model/AIEntryTimeResolver.h"
#include "domain/features/TimeInput.h"
#include "domain/timeline/TimelineLogic.h"
#include "foundation/core/Unicode.h"

#include <QRegularExpression>

#include <algorithm>

namespace kavel {

namespace {

using AIEntryClockWords::articleMark;
using AIEntryClockWords::BoundWords;
using AIEntryClockWords::boundWords;
using AIEntryClockWords::numberWords;
using AIEntryClockWords::ordinalMark;

constexpr qsizetype longestPhrase = 100;
constexpr qsizetype longestQuote = 200;
constexpr qsizetype longestText = 30000;
constexpr qsizetype longestCandidate = 7;

const AIEntryPattern& clockPrefix()
{
    static const AIEntryPattern pattern(QStringLiteral(
        u"(?i)^\\s*(?:(?:à\\s+partir\\s+de|a\\s+partir\\s+de|jusqu[’']à|finished\\s+at|started\\s+at|starting\\s+at|"
        u"start(?:ed)?|finish(?:ed)?|ende|beginn|début|debut|fin|początek|poczatek|koniec|zwischen|between|entre|"
        u"między|miedzy|von|ab|bis|um|from|until|at|de|à|a|od|do|o)\\s+)+"));
    return pattern;
}

bool isOneOf(const QString& word, std::initializer_list<const char16_t*> set)
{
    return std::any_of(set.begin(), set.end(), [&](const char16_t* w) { return word == QStringView(w); });
}

// Where a phrase stands, as far as it decides how its words may be read.
struct Context {
    // The phrase follows or begins with English "from", whose range the "to" closes ("from 9 to
    // 5"). Other range words introduce one clock ("um zehn vor zwölf", "at ten to twelve").
    bool toClosesRange = false;
    // The phrase begins with the hour of a minute form before it ("2" in "quarter past 2 to 4pm"):
    // that hour cannot also count the minutes of another one.
    bool startsAtMinuteFormHour = false;
    // The phrase follows a French bound word ("à", "vers", "dès", "avant", "après", "de").
    bool afterFrenchBound = false;
};

// A clock read from a phrase, with what its own words say beyond the minute.
struct Reading {
    int minute = 0;
    // The day halves it names ("4pm", "abends", "du soir"; "am", "morgens", "du matin").
    bool evening = false;
    bool morning = false;
    // It carries a unit or a day half of its own ("9 Uhr", "2pm", "10h").
    bool marked = false;
};

int withDayHalf(int minute, bool evening, bool morning)
{
    if (evening && minute <= 719)
        return minute + 720;
    if (morning && minute >= 720 && minute <= 779)
        return minute - 720;
    return minute;
}

// A range's start without a day half of its own takes the end's where that puts it before the
// end and less than twelve hours before it: "from 2 to 4pm" starts at 14:00, "from 9 to 5pm" at
// 09:00.
int rangeStartMinute(const Reading& start, const Reading& end)
{
    if (start.evening || start.morning || !(end.evening || end.morning))
        return start.minute;
    const int shifted = withDayHalf(start.minute, end.evening, end.morning);
    return shifted < end.minute && end.minute - shifted < 720 ? shifted : start.minute;
}

// A range's end without a day half of its own, which would lie before a start that names one
// (or is past 12 on a 24-hour clock), takes the afternoon where that puts it after the start and
// less than twelve hours after it: "from 2 pm to 4:15" ends at 16:15, "von 14 Uhr bis 4" at 16:00.
int rangeEndMinute(const Reading& start, const Reading& end)
{
    if (end.evening || end.morning || end.minute >= start.minute ||
        !(start.evening || start.morning || start.minute >= 780))
        return end.minute;
    const int shifted = withDayHalf(end.minute, true, false);
    return shifted > start.minute && shifted - start.minute < 720 ? shifted : end.minute;
}

// An integer token of ASCII digits. An article's or ordinal's number counts only where
// `hourAllowed`: as an hour, never as minutes.
std::optional<int> integerToken(QStringView token, bool hourAllowed)
{
    if (token.endsWith(articleMark) || token.endsWith(ordinalMark)) {
        if (!hourAllowed)
            return std::nullopt;
        token.chop(1);
    }
    if (token.isEmpty() || token.size() > 4)
        return std::nullopt;
    int value = 0;
    for (const QChar c : token) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

// Every clock reads as digits once the number words are replaced: a candidate without a token
// that is either cannot be one, and most of a long text is skipped without running the parser.
bool isNumberToken(const QString& word)
{
    return std::any_of(word.begin(), word.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }) ||
        numberWords().isWord(word);
}

std::optional<Reading> readClock(QStringView phrase, Context context)
{
    if (phrase.size() > longestPhrase && unicode::graphemeCount(phrase) > longestPhrase)
        return std::nullopt;
    static const AIEntryPattern numericRange(QStringLiteral(u"\\d\\s*[-–—]\\s*\\d"));
    if (numericRange.matches(phrase))
        return std::nullopt;

    QStringView rest = phrase;
    if (const auto prefix = clockPrefix().findFirst(phrase)) {
        const QStringList words = AIEntryTimeResolver::words(phrase.first(prefix->end));
        context.toClosesRange = context.toClosesRange || words.contains(QStringLiteral("from"));
        // "à", "jusqu'à", "de", "à partir de", "entre".
        context.afterFrenchBound = context.afterFrenchBound || isOneOf(words.last(), {u"a", u"de", u"entre"});
        rest = phrase.sliced(prefix->end);
    }

    QString text = unicode::stripDiacriticsAndFold(rest);
    text.replace(u'ß', QStringLiteral("ss"));
    // A hyphen after a unit or day half separates two clocks ("9am-2pm", "9 Uhr-12 Uhr"): it is
    // kept as a dash, where any other joins words ("twenty-one", "dix-sept").
    static const AIEntryPattern markedDash(
        QStringLiteral(u"((?:\\d\\s*[ap]\\.?\\s*m\\b\\.?|\\b[ap]\\.\\s*m\\b\\.?|\\d\\s*h\\b|\\b(?:") + AIEntryClockWords::clockEndPattern() +
        QStringLiteral(u")\\b)\\s*)-"));
    text = markedDash.replaceAll(text, QStringLiteral("$1–"));
    text.replace(u'-', u' ');
    // French "9h30" reads as "9:30" and "9h" as "9 heures".
    static const AIEntryPattern frenchClock(QStringLiteral(u"\\b(\\d{1,2})h(\\d{2})\\b"));
    static const AIEntryPattern frenchHour(QStringLiteral(u"\\b(\\d{1,2})h\\b"));
    text = frenchClock.replaceAll(text, QStringLiteral("$1:$2"));
    text = frenchHour.replaceAll(text, QStringLiteral("$1 heures"));

    const bool numberWordsOnly =
        std::none_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    text = numberWords().replace(text);
    // "4pm", "5:30pm", "4 p.m." and "eight p.m." read as "4 pm" and "8 pm".
    static const AIEntryPattern dottedDayHalf(QStringLiteral(u"(\\d)\\s*([ap])\\.\\s*m\\b\\.?"));
    static const AIEntryPattern attachedDayHalf(QStringLiteral(u"(\\d)([ap]m)\\b"));
    text = dottedDayHalf.replaceAll(text, QStringLiteral("$1 $2m"));
    text = attachedDayHalf.replaceAll(text, QStringLiteral("$1 $2"));

    // Both sides of a dash carry their own unit or day half: two clocks, not one.
    static const AIEntryPattern twoClocks(QStringLiteral(u"\\b(?:") + AIEntryClockWords::clockEndPattern() + QStringLiteral(u")\\s*[–—]\\s*\\d"));
    if (twoClocks.matches(text))
        return std::nullopt;

    static const AIEntryPattern evening(QStringLiteral(u"\\b(?:") + AIEntryClockWords::eveningPattern() + QStringLiteral(u")\\b"));
    static const AIEntryPattern morning(QStringLiteral(u"\\b(?:") + AIEntryClockWords::morningPattern() + QStringLiteral(u")\\b"));
    const bool isEvening = evening.matches(text);
    const bool isMorning = morning.matches(text);

    static const AIEntryPattern leadingWords(QStringLiteral(u"^(?:(?:von|ab|bis|um|from|until|at|de|a|od|do)\\s+)+"));
    text = leadingWords.replaceAll(text, QString());
    // A number of hours is a duration, not a clock.
    static const AIEntryPattern hours(QStringLiteral(u"\\bhours?\\b"));
    if (hours.matches(text))
        return std::nullopt;
    // A unit or day half ends a clock: in "9 am to 5 pm" or "9 Uhr vor 10" no minutes count
    // before the hour that follows.
    static const AIEntryPattern unitBeforeMinuteWord(QStringLiteral(u"\\b(?:") + AIEntryClockWords::clockEndPattern() +
                                                      QStringLiteral(u")\\b.*\\b(?:nach|vor|past|to)\\b"));
    const bool endedBeforeMinuteWord = unitBeforeMinuteWord.matches(text);
    static const AIEntryPattern units(QStringLiteral(u"\\b(?:") + AIEntryClockWords::unitPattern() + u'|' +
                                      AIEntryClockWords::eveningPattern() + u'|' + AIEntryClockWords::morningPattern() +
                                      QStringLiteral(u")\\b"));
    const bool marked = units.matches(text);
    text = units.replaceAll(text, QString());
    // Any white space, a no-break space left by the folding too, is one space between tokens.
    static const AIEntryPattern space(QStringLiteral(u"\\p{White_Space}+"));
    text = unicode::trimmed(space.replaceAll(text, QStringLiteral(" ")));
    static const AIEntryPattern dotted(QStringLiteral(u"^(\\d{1,2})\\s*[.:]\\s*(\\d{2})$"));
    text = dotted.replaceAll(text, QStringLiteral("$1:$2"));
    // Seconds written with a colon are dropped: "08:05:30" is 08:05.
    static const AIEntryPattern seconds(QStringLiteral(u"^(\\d{1,2}:\\d{2}):[0-5]\\d$"));
    text = seconds.replaceAll(text, QStringLiteral("$1"));

    const QStringList tokens = text.split(u' ', Qt::SkipEmptyParts);
    std::optional<int> minute;
    const auto hourToken = [](const QString& token) -> std::optional<int> {
        const auto hour = integerToken(token, true);
        return hour && *hour <= 24 ? hour : std::nullopt;
    };
    if (tokens.size() == 1 && hourToken(tokens[0])) {
        // An article alone names no hour ("Léa a un ticket"), nor does a French number word
        // alone after a bound word ("à trois tickets"): the hour word or the minutes must follow.
        if (!marked && (tokens[0].endsWith(articleMark) || (numberWordsOnly && context.afterFrenchBound)))
            return std::nullopt;
        minute = *hourToken(tokens[0]) * 60;
    } else if (tokens.size() == 3 && hourToken(tokens[2]) &&
               (tokens[1] == u"nach" || tokens[1] == u"vor" || tokens[1] == u"past" || tokens[1] == u"to")) {
        if (endedBeforeMinuteWord || context.startsAtMinuteFormHour)
            return std::nullopt;
        const bool before = tokens[1] == u"vor" || tokens[1] == u"to";
        int minutes = 0;
        if (tokens[0] == u"viertel" || tokens[0] == u"quarter") {
            minutes = 15;
        } else if (tokens[0] == u"half") {
            minutes = 30;
        } else if (const auto number = integerToken(tokens[0], false); number && !(tokens[1] == u"to" && context.toClosesRange)) {
            minutes = *number;
        } else {
            return std::nullopt;
        }
        if (minutes > 59)
            return std::nullopt;
        minute = *hourToken(tokens[2]) * 60 + (before ? -minutes : minutes);
    } else if (tokens.size() == 2 && tokens[0] == u"halb" && hourToken(tokens[1]) && *hourToken(tokens[1]) >= 1) {
        minute = *hourToken(tokens[1]) * 60 - 30;
    } else if (tokens.size() == 2 && hourToken(tokens[0]) && *hourToken(tokens[0]) <= 23 &&
               integerToken(tokens[1], false) && *integerToken(tokens[1], false) <= 59) {
        minute = *hourToken(tokens[0]) * 60 + *integerToken(tokens[1], false);
    } else if (!text.contains(articleMark)) {
        if (const auto parsed = TimeInput::parse(text))
            minute = int(*parsed);
    }
    if (!minute)
        return std::nullopt;
    *minute = withDayHalf(*minute, isEvening, isMorning);
    if (*minute < 0 || *minute > 1440)
        return std::nullopt;
    return Reading{*minute, isEvening, isMorning, marked};
}

struct Token {
    qsizetype start = 0;
    qsizetype end = 0;
    QString word;
    // French "à" as written: without its accent "a" is the verb ("Léa a trois tickets").
    bool grave = false;
    // Part of a date, which is no clock and no part of one: a written date ("2025-03-14",
    // "14.03.2025", "03/14/2025"), a day before a month name ("12 May", "12. Mai", "12th of May")
    // and the start of a range that ends on such a day ("from 12 to 19 May").
    bool date = false;
};

bool isDigits(QStringView word)
{
    return !word.isEmpty() && std::all_of(word.begin(), word.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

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

// The minutes or seconds of a written clock ("45" in "10:45", "30" in "08:05:30", "30" in "9.30")
// belong to it and start no clock of their own.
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
    return last ? rangeStartMinute(*first, *last) : first->minute;
}

std::optional<int> AIEntryClockEvidence::rangeEnd(QStringView start, QStringView end)
{
    const std::optional<Reading> last = readClock(end, {});
    if (!last)
        return std::nullopt;
    const std::optional<Reading> first = readClock(start, {});
    return first ? rangeEndMinute(*first, *last) : last->minute;
}

std::vector<AIEntryClockEvidence::Phrase> AIEntryClockEvidence::phrases(QStringView text)
{
    if (text.size() > longestText)
        return {};
    const std::vector<Token> tokens = tokensOf(text);
    const qsizetype count = qsizetype(tokens.size());
    std::vector<bool> numbers;
    numbers.reserve(tokens.size());
    for (const Token& token : tokens)
        numbers.push_back(isNumberToken(token.word));

    struct Found {
        qsizetype start;
        qsizetype end;
        // The first and the last token.
        qsizetype first;
        qsizetype last;
        Reading reading;
        Phrase phrase;
        // A bare number that opens a French range of hours ("14" of "14-16 heures").
        bool opensHourRange = false;
    };
    const BoundWords& bounds = boundWords();
    const auto span = [&](qsizetype from, qsizetype to) {
        return text.sliced(tokens[size_t(from)].start, tokens[size_t(to)].end - tokens[size_t(from)].start);
    };
    const auto gapBefore = [&](qsizetype t) {
        return text.sliced(tokens[size_t(t - 1)].end, tokens[size_t(t)].start - tokens[size_t(t - 1)].end);
    };
    const auto joined = [&](qsizetype t) { return joinedToPrevious(text, tokens, t); };
    // In text order, so that the minute form that ends at a token was read in its own context.
    std::vector<Context> contexts(tokens.size());
    for (qsizetype l = 0; l < count; ++l) {
        Context& context = contexts[size_t(l)];
        context.toClosesRange = l > 0 && tokens[size_t(l - 1)].word == u"from";
        context.startsAtMinuteFormHour = l >= 2 && bounds.minute.contains(tokens[size_t(l - 1)].word) &&
            !breaksPhrase(span(l - 2, l)) && !joined(l - 2) && readClock(span(l - 2, l), contexts[size_t(l - 2)]);
        context.afterFrenchBound =
            l > 0 && (tokens[size_t(l - 1)].grave || bounds.frenchClock.contains(tokens[size_t(l - 1)].word));
    }

    // A number that gives a length is never also a clock: "une réunion de 2 heures" is no start at
    // 02:00. French "2h" is no duration the model may quote, but it is no clock either, and nor
    // are hours in words after "pendant", "pour" or "durant" ("pendant trois heures").
    std::vector<bool> inDuration(tokens.size(), false);
    const std::vector<std::pair<qsizetype, qsizetype>> durations = AIEntryDurationEvidence::phraseRanges(text);
    static const AIEntryPattern frenchHours(QStringLiteral(u"^\\d{1,2}h$"));
    for (qsizetype t = 0, d = 0; t < count; ++t) {
        const Token& token = tokens[size_t(t)];
        while (d < qsizetype(durations.size()) && durations[size_t(d)].second <= token.start)
            ++d;
        inDuration[size_t(t)] = inDuration[size_t(t)] ||
            (d < qsizetype(durations.size()) && durations[size_t(d)].first < token.end) ||
            (frenchHours.matches(token.word) && !AIEntryDurationEvidence::frenchHoursAreClock(text, token.start, token.end));
        if (!bounds.frenchLength.contains(token.word))
            continue;
        qsizetype u = t + 1;
        while (u < count && u < t + 4 && (numbers[size_t(u)] || tokens[size_t(u)].word == u"environ"))
            ++u;
        if (u > t + 1 && u < count && (tokens[size_t(u)].word == u"heure" || tokens[size_t(u)].word == u"heures")) {
            for (qsizetype k = t + 1; k <= u; ++k)
                inDuration[size_t(k)] = true;
        }
    }

    // French "a" closes a range only as written "à": without its accent it is the verb. Any "a"
    // closes a between-range ("między 14 a 15", "entre 9 heures a 10 heures").
    const auto closesBetweenRange = [&](qsizetype conjunction) {
        if (conjunction < 2 || !bounds.conjunction.contains(tokens[size_t(conjunction)].word))
            return false;
        for (qsizetype p = std::max<qsizetype>(0, conjunction - 8); p <= conjunction - 2; ++p) {
            if (!bounds.between.contains(tokens[size_t(p)].word))
                continue;
            const qsizetype from = tokens[size_t(p + 1)].start;
            if (parse(text.sliced(from, tokens[size_t(conjunction)].start - from)))
                return true;
        }
        return false;
    };
    const auto isEndToken = [&](qsizetype t) {
        const Token& token = tokens[size_t(t)];
        if (token.word == u"a")
            return token.grave || closesBetweenRange(t);
        return bounds.end.contains(token.word);
    };
    // A bare number, a dash and French hours: "14-16 heures", "14-16h".
    static const AIEntryPattern dashOnly(QStringLiteral(u"^\\s*[-–—]\\s*$"));
    const auto opensHourRange = [&](qsizetype l) {
        if (l + 1 >= count || !isDigits(tokens[size_t(l)].word) || inDuration[size_t(l + 1)] ||
            !dashOnly.matches(gapBefore(l + 1)))
            return false;
        const QString& next = tokens[size_t(l + 1)].word;
        if (frenchHours.matches(next))
            return true;
        return isDigits(next) && l + 2 < count && unicode::trimmed(gapBefore(l + 2)).isEmpty() &&
            (tokens[size_t(l + 2)].word == u"heure" || tokens[size_t(l + 2)].word == u"heures");
    };

    std::vector<Found> found;
    for (qsizetype l = 0; l < count; ++l) {
        if (joined(l))
            continue;
        const QString previous = l > 0 ? tokens[size_t(l - 1)].word : QString();
        bool hasNumber = false;
        for (qsizetype m = l; m < std::min(count, l + longestCandidate); ++m) {
            const QStringView candidate = span(l, m);
            if (breaksPhrase(candidate) || inDuration[size_t(m)] || tokens[size_t(m)].date)
                break;
            hasNumber = hasNumber || numbers[size_t(m)];
            if (!hasNumber)
                continue;
            const std::optional<Reading> reading = readClock(candidate, contexts[size_t(l)]);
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
            else if ((l > 0 && closesBetweenRange(l - 1)) || isEndToken(l) || (l > 0 && isEndToken(l - 1)))
                boundary = QStringLiteral("end");
            const bool opens = m == l && opensHourRange(l);
            if (!boundary && !opens && !looksLikeClock(candidate, words))
                continue;
            found.push_back({tokens[size_t(l)].start, tokens[size_t(m)].end, l, m, *reading,
                             {candidate.toString(), TimelineLogic::format(reading->minute), boundary}, opens});
        }
    }

    // Drop every phrase that another one covers: ordered by start, longer first, a phrase is
    // covered when an earlier one reaches at least as far.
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

    // Two clocks are a range when a dash stands between them and each carries a unit or day half
    // ("9am - 2pm", "9 Uhr – 12 Uhr", French "14-16 heures"), or when a dash or an end word
    // stands between them and the second carries the day half ("3:30 to 5 pm", "2:15-3:45pm").
    // Phrases that overlap without one covering the other ("halb zehn Uhr" and "zehn Uhr
    // vierzig") have nothing between them.
    static const AIEntryPattern dash(QStringLiteral(u"^\\s*\\.?\\s*[-–—]\\s*$"));
    for (size_t i = 0; i + 1 < kept.size(); ++i) {
        Found& a = kept[i];
        Found& b = kept[i + 1];
        if (b.start < a.end)
            continue;
        const bool dashed = dash.matches(text.sliced(a.end, b.start - a.end));
        const bool endWord = unicode::trimmed(text.sliced(a.end, b.start - a.end)).isEmpty()
            ? isEndToken(b.first)
            : b.first == a.last + 2 && isEndToken(a.last + 1) && unicode::trimmed(gapBefore(a.last + 1)).isEmpty() && unicode::trimmed(gapBefore(b.first)).isEmpty();
        const bool dayHalf = b.reading.evening || b.reading.morning;
        if ((dashed && (a.reading.marked || a.opensHourRange) && b.reading.marked) || ((dashed || endWord) && dayHalf)) {
            a.phrase.boundary = a.phrase.boundary.value_or(QStringLiteral("start"));
            b.phrase.boundary = b.phrase.boundary.value_or(QStringLiteral("end"));
        }
    }
    // The sides of a range take the day half that only one of them names where it fits: "from 2
    // to 4pm" starts at 14:00, "from 2 pm to 4:15" ends at 16:15.
    for (size_t i = 0; i + 1 < kept.size(); ++i) {
        Found& a = kept[i];
        Found& b = kept[i + 1];
        if (a.phrase.boundary == u"start" && b.phrase.boundary == u"end") {
            a.phrase.time = TimelineLogic::format(rangeStartMinute(a.reading, b.reading));
            b.phrase.time = TimelineLogic::format(rangeEndMinute(a.reading, b.reading));
        }
    }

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
        bool same = true;
        for (qsizetype k = 0; k < v && same; ++k)
            same = tokens[size_t(a + k)].word == quoteWords[k];
        if (!same)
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
                if (c && source.words.contains(*c)) {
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
            const std::optional<QString> phrase = c && source.words.contains(*c) ? c : std::nullopt;
            // A side without a day half of its own may take the other's ("from 2 to 4pm", "from 2 pm
            // to 4:15").
            const std::optional<QString>& otherText = isStart ? p.endText : p.startText;
            const bool otherIsEvent = isStart ? p.endReference.has_value() : p.startReference.has_value();
            std::optional<QString> other;
            if (phrase && !otherIsEvent && otherText) {
                other = clockPhraseIn(*otherText, isStart ? u"end" : u"start", source);
                if (other && !source.words.contains(*other))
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
