#include "ai/model/AIEntryDurationEvidence.h"

#include "ai/model/AIEntryClockWords.h"
#include "ai/model/AIEntryPattern.h"
#include "ai/model/AIEntryTimeResolver.h"
#include "foundation/core/Unicode.h"

#include <QSet>

#include <algorithm>

namespace kavel {

namespace {

constexpr qsizetype longestText = 30000;

const AIEntryPattern& expression()
{
    static const AIEntryPattern pattern(QStringLiteral(
        u"(?i)(?<![\\p{L}\\p{N}])([0-9]{1,4})\\s*(minutes?|minuten?|minuty|minut|min|hours?|stunden?|heures?|godziny|godzin)"
        u"(?![\\p{L}\\p{N}])"));
    return pattern;
}

// A fraction of an hour, alone or after whole hours: "1/2 Stunde", "3/4 h", "2 1/2 hours", "2 and a
// 1/2 hours", "przerwa 1/2 godziny". Its denominator is no number of hours.
const AIEntryPattern& fractionExpression()
{
    static const AIEntryPattern pattern(QStringLiteral(
        u"(?i)(?<![\\p{L}\\p{N}/.,])(?:([0-9]{1,2})\\s+(?:(?:and\\s+an?|and|und|et|i)\\s+)?)?([0-9]{1,2})\\s*/\\s*([0-9]{1,2})"
        u"\\s*(hours?|stunden?|heures?|godziny|godzin|godzina|h)(?![\\p{L}\\p{N}])"));
    return pattern;
}

std::optional<int> fractionMinutesOf(QStringView text, const AIEntryPattern::Match& match)
{
    const auto number = [&](size_t group) {
        const auto [start, end] = match.groups[group];
        return start < 0 ? 0 : text.sliced(start, end - start).toInt();
    };
    const int whole = number(0);
    const int numerator = number(1);
    const int denominator = number(2);
    // Only a proper fraction of whole minutes: "1/3 h" is 20 minutes, "1/7 h" none.
    if (numerator == 0 || denominator <= numerator || (numerator * 60) % denominator != 0)
        return std::nullopt;
    const int minutes = whole * 60 + numerator * 60 / denominator;
    if (minutes < 1 || minutes > 1440)
        return std::nullopt;
    return minutes;
}

std::optional<int> minutesOf(QStringView text, const AIEntryPattern::Match& match)
{
    const auto [numberStart, numberEnd] = match.groups[0];
    const auto [unitStart, unitEnd] = match.groups[1];
    const int number = text.sliced(numberStart, numberEnd - numberStart).toInt();
    const bool countsMinutes = text.sliced(unitStart, unitEnd - unitStart).toString().toLower().startsWith(u"min");
    const int minutes = number * (countsMinutes ? 1 : 60);
    if (minutes < 1 || minutes > 1440)
        return std::nullopt;
    return minutes;
}

// "1,5 Stunden" and "2.5 hours": the digits after the separator are no whole duration.
bool followsDecimalSeparator(QStringView text, qsizetype start)
{
    return start >= 2 && (text[start - 1] == u',' || text[start - 1] == u'.') && text[start - 2].isDigit();
}

bool isFiller(const QString& word)
{
    static const QSet<QString> fillers{QStringLiteral("environ"), QStringLiteral("peu"),   QStringLiteral("pres"),
                                       QStringLiteral("ca"),      QStringLiteral("circa"), QStringLiteral("zirka"),
                                       QStringLiteral("etwa"),    QStringLiteral("about"), QStringLiteral("around"),
                                       QStringLiteral("okolo")};
    return fillers.contains(word);
}

struct Found {
    qsizetype start = 0;
    qsizetype end = 0;
    int minutes = 0;
};

std::vector<Found> durationsOf(QStringView text)
{
    std::vector<Found> fractions;
    for (const AIEntryPattern::Match& match : fractionExpression().findAll(text)) {
        if (const auto minutes = fractionMinutesOf(text, match))
            fractions.push_back({match.start, match.end, *minutes});
    }
    static const AIEntryPattern denominator(QStringLiteral(u"\\d\\s*/\\s*$"));
    std::vector<Found> out;
    auto fraction = fractions.begin();
    for (const AIEntryPattern::Match& match : expression().findAll(text)) {
        // In text order; a fraction holds the matches inside it ("2 Stunde" of "1/2 Stunde").
        while (fraction != fractions.end() && fraction->start < match.start)
            out.push_back(*fraction++);
        // The digits after a decimal separator or a fraction's stroke are no whole duration.
        if (followsDecimalSeparator(text, match.start) ||
            denominator.matches(text.first(match.start).right(8)) ||
            std::any_of(out.begin(), out.end(), [&](const Found& f) { return f.end > match.start; }))
            continue;
        const auto [unitStart, unitEnd] = match.groups[1];
        if (text.sliced(unitStart, unitEnd - unitStart).toString().toLower().startsWith(u"heure") &&
            AIEntryDurationEvidence::frenchHoursAreClock(text, match.start, match.end))
            continue;
        if (const auto minutes = minutesOf(text, match))
            out.push_back({match.start, match.end, *minutes});
    }
    out.insert(out.end(), fraction, fractions.end());
    return out;
}

} // namespace

QJsonObject AIEntryDurationEvidence::Phrase::toJson() const
{
    return {{QStringLiteral("text"), text}, {QStringLiteral("minutes"), minutes}};
}

std::optional<int> AIEntryDurationEvidence::parse(QStringView quote)
{
    const QString trimmed = unicode::trimmed(quote);
    if (const auto fraction = fractionExpression().findFirst(trimmed);
        fraction && fraction->start == 0 && fraction->end == trimmed.size())
        return fractionMinutesOf(trimmed, *fraction);
    const auto match = expression().findFirst(trimmed);
    if (!match || match->start != 0 || match->end != trimmed.size())
        return std::nullopt;
    return minutesOf(trimmed, *match);
}

std::vector<AIEntryDurationEvidence::Phrase> AIEntryDurationEvidence::phrases(QStringView text)
{
    if (text.size() > longestText)
        return {};
    std::vector<Phrase> out;
    for (const Found& f : durationsOf(text))
        out.push_back({text.sliced(f.start, f.end - f.start).toString(), f.minutes});
    return out;
}

std::vector<std::pair<qsizetype, qsizetype>> AIEntryDurationEvidence::phraseRanges(QStringView text)
{
    std::vector<std::pair<qsizetype, qsizetype>> out;
    for (const Found& f : durationsOf(text))
        out.emplace_back(f.start, f.end);
    return out;
}

bool AIEntryDurationEvidence::frenchHoursAreClock(QStringView text, qsizetype start, qsizetype end)
{
    // The words before, as written and folded.
    static const AIEntryPattern word(QStringLiteral(u"[\\p{L}\\p{M}\\p{N}]+"));
    const QStringView window = text.first(start).right(40);
    std::vector<QStringView> written;
    QStringList before;
    for (const AIEntryPattern::Match& m : word.findAll(window)) {
        written.push_back(window.sliced(m.start, m.length()));
        before.append(AIEntryTimeResolver::words(written.back()).join(QString()));
    }
    // "à peu près 14 heures", "vers environ 14 heures": the bound word stands before these.
    while (!before.isEmpty() && isFiller(before.last())) {
        before.removeLast();
        written.pop_back();
    }
    // After "pendant", "pour" or "durant" hours are a length, of a range too ("pendant 2-3
    // heures").
    static const AIEntryPattern rangeDash(QStringLiteral(u"\\d\\s*[-–—]\\s*$"));
    const bool secondOfRange = rangeDash.matches(window);
    const qsizetype lead = before.size() - (secondOfRange ? 2 : 1);
    if (lead >= 0 && AIEntryClockWords::boundWords().frenchLength.contains(before[lead]))
        return false;
    // The bound words of every language before hours with "h" ("bis 14h", "at 9 h", "do 17 h").
    static const QStringList clockWords{QStringLiteral("vers"),   QStringLiteral("jusqu"), QStringLiteral("des"),
                                        QStringLiteral("avant"),  QStringLiteral("apres"), QStringLiteral("entre"),
                                        QStringLiteral("et"),     QStringLiteral("um"),    QStringLiteral("bis"),
                                        QStringLiteral("ab"),     QStringLiteral("gegen"), QStringLiteral("nach"),
                                        QStringLiteral("at"),     QStringLiteral("until"), QStringLiteral("to"),
                                        QStringLiteral("before"), QStringLiteral("after"), QStringLiteral("do"),
                                        QStringLiteral("o"),      QStringLiteral("przed"), QStringLiteral("po")};
    if (!before.isEmpty() && clockWords.contains(before.last()))
        return true;
    // "à" as written, or after "jusqu'": without its accent "a" is the verb ("Léa a 2 heures de
    // retard").
    if (!before.isEmpty() && before.last() == u"a" &&
        (unicode::nfc(written.back()).toLower() == u"à" || (before.size() >= 2 && before[before.size() - 2] == u"jusqu")))
        return true;
    // The second side of a range: "9h-11h", "9 h - 17 h", "9 heures - 11 heures", "14-16 heures";
    // but "2-3 heures de travail" are hours of something.
    const QStringList after = AIEntryTimeResolver::words(text.sliced(end).left(40));
    if (secondOfRange && after.value(0) != u"de")
        return true;
    static const AIEntryPattern afterDash(QStringLiteral(u"(?i)(?:\\d\\s*h|\\bheures?)\\s*[-–—]\\s*$"));
    if (afterDash.matches(window))
        return true;
    // "de" gives a length ("une réunion de 2 heures") unless it is "à partir de".
    if (before.size() >= 2 && before.last() == u"de" && before[before.size() - 2] == u"partir")
        return true;
    const QStringView rest = text.sliced(end);
    const QString next = unicode::trimmed(rest.left(8));
    // Minutes follow, in digits or words: "15 heures 30", "dix heures trente-cinq".
    const QString minutes = after.value(0);
    if ((!next.isEmpty() && next.front().isDigit()) ||
        (AIEntryClockWords::numberWords().isWord(minutes) && minutes != u"et" && minutes != u"un" && minutes != u"une"))
        return true;
    // A day half follows: "5 heures du matin", "3 heures de l'après-midi", "7 heures du soir",
    // "10h am", "8 h wieczorem".
    static const AIEntryPattern dayHalf(QStringLiteral(u"^\\s*(?:[ap]\\.\\s*m\\b|(?:") +
                                        AIEntryClockWords::eveningPattern() + u'|' +
                                        AIEntryClockWords::morningPattern() + QStringLiteral(u")\\b)"));
    if (dayHalf.matches(unicode::stripDiacriticsAndFold(text.sliced(end).left(40)).replace(u'-', u' ')))
        return true;
    // A second bound follows: "de 9 heures à 11 heures", "9h jusqu'à 11h", "9h-11h".
    static const AIEntryPattern dashThenClock(QStringLiteral(u"^\\s*[-–—]\\s*\\d"));
    if (dashThenClock.matches(rest))
        return true;
    // "de huit heures jusqu'au point d'équipe": the hours start what lasts until an event.
    if (after.value(0) == u"jusqu")
        return true;
    const qsizetype a = 0;
    const QString bound = after.value(a);
    const bool closes = bound == u"a" || bound == u"bis" || bound == u"to" || bound == u"until" || bound == u"do";
    // "de 8 h à midi": noon is no clock the reading gives, but it closes the range all the same.
    const QString other = after.value(a + 1);
    return closes && !other.isEmpty() &&
           (other.front().isDigit() || AIEntryClockWords::numberWords().isWord(other) || other == u"midi" ||
            other == u"minuit");
}

} // namespace kavel
