#include "ai/model/AIEntryClockPhrase.h"

#include "ai/model/AIEntryClockWords.h"
#include "ai/model/AIEntryTimeResolver.h"
#include "domain/features/TimeInput.h"
#include "foundation/core/Unicode.h"

#include <algorithm>
#include <initializer_list>

namespace kavel {

namespace AIEntryClockPhrase {

namespace {

using AIEntryClockWords::articleMark;
using AIEntryClockWords::minuteMark;
using AIEntryClockWords::numberWords;
using AIEntryClockWords::ordinalMark;

constexpr qsizetype longestPhrase = 100;

bool isOneOf(const QString& word, std::initializer_list<const char16_t*> set)
{
    return std::any_of(set.begin(), set.end(), [&](const char16_t* w) { return word == QStringView(w); });
}

int withDayHalf(int minute, bool evening, bool morning)
{
    if (evening && minute <= 719)
        return minute + 720;
    if (morning && minute >= 720 && minute <= 779)
        return minute - 720;
    return minute;
}

// An integer token of ASCII digits. An article's or ordinal's number counts only where
// `hourAllowed`: as an hour, never as minutes; a feminine minute's only where it is not.
std::optional<int> integerToken(QStringView token, bool hourAllowed)
{
    if (token.endsWith(articleMark) || token.endsWith(ordinalMark)) {
        if (!hourAllowed)
            return std::nullopt;
        token.chop(1);
    } else if (token.endsWith(minuteMark)) {
        if (hourAllowed)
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

} // namespace

const AIEntryPattern& clockPrefix()
{
    static const AIEntryPattern pattern(QStringLiteral(
        u"(?i)^\\s*(?:(?:à\\s+partir\\s+de|a\\s+partir\\s+de|jusqu[’']à|finished\\s+at|started\\s+at|starting\\s+at|"
        u"start(?:ed)?|finish(?:ed)?|ende|beginn|début|debut|fin|początek|poczatek|koniec|zwischen|between|entre|"
        u"między|miedzy|von|ab|bis|um|from|until|at|de|à|a|od|do|o)\\s+)+"));
    return pattern;
}

// "from 2 to 4pm" starts at 14:00, "from 9 to 5pm" at 09:00.
int rangeStartMinute(const Reading& start, const Reading& end)
{
    if (start.evening || start.morning || !(end.evening || end.morning))
        return start.minute;
    const int shifted = withDayHalf(start.minute, end.evening, end.morning);
    return shifted < end.minute && end.minute - shifted < 720 ? shifted : start.minute;
}

// "from 2 pm to 4:15" ends at 16:15, "von 14 Uhr bis 4" at 16:00, "12 to 1", "11 to 1" and "9 to
// 5" at 13:00, 13:00 and 17:00; "22 bis 6" stays at 06:00.
int rangeEndMinute(const Reading& start, const Reading& end, bool oneRange)
{
    if (end.evening || end.morning || end.minute >= start.minute ||
        !(oneRange || start.evening || start.morning || start.minute >= 720))
        return end.minute;
    const int shifted = withDayHalf(end.minute, true, false);
    return shifted > start.minute && shifted - start.minute < 720 ? shifted : end.minute;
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
        QStringLiteral(u"((?:\\d\\s*[ap]\\.?\\s*m\\b\\.?|\\b[ap]\\.\\s*m\\b\\.?|\\d\\s*h\\b|\\b(?:") +
        AIEntryClockWords::clockEndPattern() + QStringLiteral(u")\\b)\\s*)-"));
    text = markedDash.replaceAll(text, QStringLiteral("$1–"));
    text.replace(u'-', u' ');
    // French "9h30" reads as "9:30" and "9h" as "9 heures".
    static const AIEntryPattern frenchClock(QStringLiteral(u"\\b(\\d{1,2})h(\\d{2})\\b"));
    static const AIEntryPattern frenchHour(QStringLiteral(u"\\b(\\d{1,2})h\\b"));
    text = frenchClock.replaceAll(text, QStringLiteral("$1:$2"));
    text = frenchHour.replaceAll(text, QStringLiteral("$1 heures"));
    // "14Uhr" reads as "14 Uhr".
    static const AIEntryPattern gluedUhr(QStringLiteral(u"(\\d)uhr\\b"));
    text = gluedUhr.replaceAll(text, QStringLiteral("$1 uhr"));

    // German "am" after "Uhr" is "on" ("um 12 Uhr am Montag"): it belongs to what follows, and the
    // clock ends before it.
    static const AIEntryPattern uhrAm(QStringLiteral(u"\\buhr\\s+am\\b"));
    if (uhrAm.matches(text))
        return std::nullopt;

    const bool numberWordsOnly = std::none_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    static const AIEntryPattern leadingDigits(
        QStringLiteral(u"^\\s*(?:(?:von|ab|bis|um|from|until|at|de|a|od|do)\\s+)*\\d"));
    const bool startsWithDigits = leadingDigits.matches(text);
    text = numberWords().replace(text);
    // "4pm", "5:30pm", "4 p.m." and "eight p.m." read as "4 pm" and "8 pm".
    static const AIEntryPattern dottedDayHalf(QStringLiteral(u"(\\d)\\s*([ap])\\.\\s*m\\b\\.?"));
    static const AIEntryPattern attachedDayHalf(QStringLiteral(u"(\\d)([ap]m)\\b"));
    text = dottedDayHalf.replaceAll(text, QStringLiteral("$1 $2m"));
    text = attachedDayHalf.replaceAll(text, QStringLiteral("$1 $2"));
    // No minutes follow a day half: "at 12 am 5" is no 00:05, nor German "um 9 am 3." ("at 9 on the
    // 3rd") 09:03.
    static const AIEntryPattern numberAfterDayHalf(QStringLiteral(u"\\b[ap]m\\s+\\d"));
    if (numberAfterDayHalf.matches(text))
        return std::nullopt;

    // Both sides of a dash carry their own unit or day half: two clocks, not one.
    static const AIEntryPattern twoClocks(QStringLiteral(u"\\b(?:") + AIEntryClockWords::clockEndPattern() +
                                          QStringLiteral(u")\\s*[–—]\\s*\\d"));
    if (twoClocks.matches(text))
        return std::nullopt;

    static const AIEntryPattern evening(QStringLiteral(u"\\b(?:") + AIEntryClockWords::eveningPattern() +
                                        QStringLiteral(u")\\b"));
    static const AIEntryPattern morning(QStringLiteral(u"\\b(?:") + AIEntryClockWords::morningPattern() +
                                        QStringLiteral(u")\\b"));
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
    // "godz." takes its period along.
    static const AIEntryPattern units(QStringLiteral(u"\\b(?:") + AIEntryClockWords::unitPattern() + u'|' +
                                      AIEntryClockWords::eveningPattern() + u'|' + AIEntryClockWords::morningPattern() +
                                      QStringLiteral(u")\\b\\.?"));
    const bool marked = units.matches(text);
    text = units.replaceAll(text, QString());
    // Any white space, a no-break space left by the folding too, is one space between tokens.
    static const AIEntryPattern space(QStringLiteral(u"\\p{White_Space}+"));
    text = unicode::trimmed(space.replaceAll(text, QStringLiteral(" ")));
    static const AIEntryPattern dotted(QStringLiteral(u"^(\\d{1,2})\\s*[.:]\\s*(\\d{2})$"));
    text = dotted.replaceAll(text, QStringLiteral("$1:$2"));
    // A comma before the minutes: "14,15 Uhr" is 14:15. Where a text writes a decimal so ("Umsatz um
    // 14,15 gestiegen"), its reading has a quantity there and no clock.
    static const AIEntryPattern comma(QStringLiteral(u"^(\\d{1,2}),(\\d{2})$"));
    text = comma.replaceAll(text, QStringLiteral("$1:$2"));
    // A time stamp's "Z" names the zone, not part of the clock: "09:45Z", "14:02:33.517Z".
    static const AIEntryPattern zone(QStringLiteral(u"^(\\d{1,2}:\\d{2}(?::[0-5]\\d(?:[.,]\\d+)?)?)z$"));
    text = zone.replaceAll(text, QStringLiteral("$1"));
    // Seconds written with a colon are dropped, with their fraction: "08:05:30" and
    // "14:02:33.517" are 08:05 and 14:02.
    static const AIEntryPattern seconds(QStringLiteral(u"^(\\d{1,2}:\\d{2}):[0-5]\\d(?:[.,]\\d+)?$"));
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
        } else if (const auto number = integerToken(tokens[0], false);
                   number && !(tokens[1] == u"to" && context.toClosesRange)) {
            minutes = *number;
        } else {
            return std::nullopt;
        }
        if (minutes > 59)
            return std::nullopt;
        // Digits that could be an hour of the day half before "to" start a range where a day half
        // or a clock word follows: "9 to 5 pm" is 09:00 to 17:00 and "10 to 12 o'clock" 10:00 to
        // 12:00, where "ten to five pm" and "20 to 3 pm" count minutes.
        if (tokens[1] == u"to" && startsWithDigits && (isEvening || isMorning || context.dayHalfFollows || marked) &&
            minutes >= 1 && minutes <= 12)
            return std::nullopt;
        minute = *hourToken(tokens[2]) * 60 + (before ? -minutes : minutes);
    } else if (tokens.size() == 2 && tokens[0] == u"halb" && hourToken(tokens[1]) && *hourToken(tokens[1]) >= 1) {
        minute = *hourToken(tokens[1]) * 60 - 30;
    } else if (tokens.size() == 2 && hourToken(tokens[0]) && *hourToken(tokens[0]) <= 23 &&
               integerToken(tokens[1], false) && *integerToken(tokens[1], false) <= 59) {
        minute = *hourToken(tokens[0]) * 60 + *integerToken(tokens[1], false);
    } else if (!text.contains(articleMark) && !text.contains(minuteMark)) {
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

} // namespace AIEntryClockPhrase

} // namespace kavel
