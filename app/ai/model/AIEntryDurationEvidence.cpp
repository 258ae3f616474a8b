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

// French hours double as the clock: "de 9 heures à 11 heures", "à 15 heures 30", "vers 10 heures".
bool isFrenchClock(QStringView text, const AIEntryPattern::Match& match)
{
    const auto [unitStart, unitEnd] = match.groups[1];
    if (!text.sliced(unitStart, unitEnd - unitStart).toString().toLower().startsWith(u"heure"))
        return false;
    const QStringList before = AIEntryTimeResolver::words(text.first(match.start).right(40));
    static const QStringList clockWords{QStringLiteral("de"),    QStringLiteral("a"),     QStringLiteral("vers"),
                                        QStringLiteral("jusqu"), QStringLiteral("des"),   QStringLiteral("entre"),
                                        QStringLiteral("et"),    QStringLiteral("partir")};
    if (!before.isEmpty() && clockWords.contains(before.last()))
        return true;
    const QString after = unicode::trimmed(text.sliced(match.end).left(8));
    return !after.isEmpty() && after.front().isDigit();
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
    if (text.size() > longestText)
        return {};
    std::vector<Phrase> out;
    for (const AIEntryPattern::Match& match : expression().findAll(text)) {
        if (followsDecimalSeparator(text, match.start) || isFrenchClock(text, match))
            continue;
        if (const auto minutes = minutesOf(text, match))
            out.push_back({text.sliced(match.start, match.length()).toString(), *minutes});
    }
    return out;
}

} // namespace kavel
