#include "ai/model/AIEntryDurationEvidence.h"

#include "ai/model/AIEntryPattern.h"
#include "ai/model/AIEntryTimeResolver.h"
#include "foundation/core/Unicode.h"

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

struct Found {
    qsizetype start = 0;
    qsizetype end = 0;
    int minutes = 0;
};

std::vector<Found> durationsOf(QStringView text)
{
    if (text.size() > longestText)
        return {};
    std::vector<Found> out;
    for (const AIEntryPattern::Match& match : expression().findAll(text)) {
        if (followsDecimalSeparator(text, match.start))
            continue;
        const auto [unitStart, unitEnd] = match.groups[1];
        if (text.sliced(unitStart, unitEnd - unitStart).toString().toLower().startsWith(u"heure") &&
            AIEntryDurationEvidence::frenchHoursAreClock(text, match.start, match.end))
            continue;
        if (const auto minutes = minutesOf(text, match))
            out.push_back({match.start, match.end, *minutes});
    }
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
    const auto match = expression().findFirst(trimmed);
    if (!match || match->start != 0 || match->end != trimmed.size())
        return std::nullopt;
    return minutesOf(trimmed, *match);
}

std::vector<AIEntryDurationEvidence::Phrase> AIEntryDurationEvidence::phrases(QStringView text)
{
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
    const QStringList before = AIEntryTimeResolver::words(text.first(start).right(40));
    static const QStringList clockWords{QStringLiteral("a"),   QStringLiteral("vers"),  QStringLiteral("jusqu"),
                                        QStringLiteral("des"), QStringLiteral("entre"), QStringLiteral("et")};
    if (!before.isEmpty() && clockWords.contains(before.last()))
        return true;
    // "de" gives a length ("une réunion de 2 heures") unless it is "à partir de".
    if (before.size() >= 2 && before.last() == u"de" && before[before.size() - 2] == u"partir")
        return true;
    const QStringView rest = text.sliced(end);
    const QString next = unicode::trimmed(rest.left(8));
    if (!next.isEmpty() && next.front().isDigit())
        return true;
    // A second bound follows: "de 9 heures à 11 heures", "9h jusqu'à 11h".
    const QStringList after = AIEntryTimeResolver::words(rest.left(40));
    const qsizetype a = after.value(0) == u"jusqu" ? 1 : 0;
    return after.value(a) == u"a" && !after.value(a + 1).isEmpty() && after.value(a + 1).front().isDigit();
}

} // namespace kavel
