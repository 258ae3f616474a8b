/*
 * Gives timeline blocks their stored form, their status texts and their common order. The JSON
 * methods go through the text functions for kinds and link states, so those words are part of the
 * stored format and changing one affects reading existing data. One list of status words feeds
 * both the English and the translated status, which keeps the two in step.
 */
#include "domain/models/TimeBlock.h"

#include "foundation/core/Json.h"
#include "foundation/core/Unicode.h"
#include "foundation/core/UuidText.h"
#include "foundation/l10n/AppLocalization.h"

#include <algorithm>

namespace kavel {

QString toText(BlockKind kind)
{
    // Without a default label, compilers that check switches over enums can point out a new kind
    // that has no text here.
    switch (kind) {
    case BlockKind::calendar: return QStringLiteral("calendar");
    case BlockKind::planned: return QStringLiteral("planned");
    case BlockKind::logged: return QStringLiteral("logged");
    case BlockKind::pause: return QStringLiteral("pause");
    }
    return {};
}

std::optional<BlockKind> blockKindFromText(QStringView text)
{
    // The search covers allBlockKinds, so a new kind must be added there too; otherwise toText
    // would write a word that cannot be read back.
    for (BlockKind k : allBlockKinds) {
        if (text == toText(k))
            return k;
    }
    return std::nullopt;
}

QString toText(CalendarLinkState state)
{
    // Every state but linked is written as "detached", so a third state would need its own text
    // here and in the reader below.
    return state == CalendarLinkState::linked ? QStringLiteral("linked") : QStringLiteral("detached");
}

std::optional<CalendarLinkState> calendarLinkStateFromText(QStringView text)
{
    if (text == u"linked")
        return CalendarLinkState::linked;
    if (text == u"detached")
        return CalendarLinkState::detached;
    return std::nullopt;
}

bool TimeBlock::hasMissingNote() const
{
    return kind != BlockKind::pause && unicode::isBlank(note);
}

bool TimeBlock::isLinkedCalendarCopy() const
{
    // The identifiers are tested for presence, not content, so an empty string counts as present.
    // An absent link state compares unequal to linked, so both identifiers alone do not make a
    // linked copy.
    return sourceCalendarIdentifier && sourceEventIdentifier && calendarLinkState == CalendarLinkState::linked;
}

QStringList TimeBlock::statusWords() const
{
    QStringList words;
    // The kinds exclude each other, so there are at most two words. A logged block with a note
    // yields an empty list. A planned one without a note yields two, and as the first contains a
    // comma itself, the joined text cannot be split back into words at ", ".
    if (kind == BlockKind::calendar)
        words.append(QString::fromUtf16(l10nKey(u"Calendar import")));
    else if (kind == BlockKind::planned)
        words.append(QString::fromUtf16(l10nKey(u"Planned, not yet recorded")));
    if (hasMissingNote())
        words.append(QString::fromUtf16(l10nKey(u"No note yet")));
    return words;
}

QString TimeBlock::statusDescription() const
{
    return statusWords().join(QStringLiteral(", "));
}

QString TimeBlock::renderedStatus() const
{
    QStringList words = statusWords();
    // Translation comes before joining because the catalogue keys are the single words, not the
    // combined text.
    for (QString& word : words)
        word = l10n(word);
    return words.join(QStringLiteral(", "));
}

QJsonObject TimeBlock::toJson() const
{
    QJsonObject o{
        {QStringLiteral("id"), json::fromUuid(id)},
        {QStringLiteral("title"), title},
        {QStringLiteral("note"), note},
        {QStringLiteral("startMinute"), json::fromInteger(startMinute)},
        {QStringLiteral("endMinute"), json::fromInteger(endMinute)},
        {QStringLiteral("kind"), toText(kind)},
    };
    json::putOptional(o, QLatin1StringView("sourceCalendarIdentifier"), sourceCalendarIdentifier);
    json::putOptional(o, QLatin1StringView("sourceEventIdentifier"), sourceEventIdentifier);
    // The key is left out when there is no link state; fromJson reads it as optional to match.
    if (calendarLinkState)
        o.insert(QStringLiteral("calendarLinkState"), toText(*calendarLinkState));
    return o;
}

TimeBlock TimeBlock::fromJson(const QJsonValue& value)
{
    using namespace json;
    const QJsonObject o = asObject(value, "TimeBlock");
    TimeBlock b;
    b.id = requireUuid(o, QLatin1StringView("id"));
    b.title = requireString(o, QLatin1StringView("title"));
    b.note = requireString(o, QLatin1StringView("note"));
    b.startMinute = requireInteger(o, QLatin1StringView("startMinute"));
    b.endMinute = requireInteger(o, QLatin1StringView("endMinute"));
    b.kind = requireEnum(o, QLatin1StringView("kind"), blockKindFromText);
    b.sourceCalendarIdentifier = optionalString(o, QLatin1StringView("sourceCalendarIdentifier"));
    b.sourceEventIdentifier = optionalString(o, QLatin1StringView("sourceEventIdentifier"));
    b.calendarLinkState = optionalEnum(o, QLatin1StringView("calendarLinkState"), calendarLinkStateFromText);
    return b;
}

bool blockOrderLess(const TimeBlock& a, const TimeBlock& b)
{
    // For example, 540–600 comes before 540–630, and both before 550–560. The id decides between
    // blocks with equal times, so their order does not depend on how the list was arranged before.
    if (a.startMinute != b.startMinute)
        return a.startMinute < b.startMinute;
    if (a.endMinute != b.endMinute)
        return a.endMinute < b.endMinute;
    return uuidTextLess(a.id, b.id);
}

void sortInBlockOrder(std::vector<TimeBlock>& blocks)
{
    // Nearly every list is in order already, and a stable sort would still allocate for it.
    if (!std::is_sorted(blocks.begin(), blocks.end(), blockOrderLess))
        std::stable_sort(blocks.begin(), blocks.end(), blockOrderLess);
}

QJsonObject CalendarEventReference::toJson() const
{
    return {{QStringLiteral("calendarIdentifier"), calendarIdentifier},
            {QStringLiteral("eventIdentifier"), eventIdentifier}};
}

CalendarEventReference CalendarEventReference::fromJson(const QJsonValue& value)
{
    using namespace json;
    const QJsonObject o = asObject(value, "CalendarEventReference");
    // Both members are strings, so swapping these two would still compile; the order must follow
    // the declaration.
    return {requireString(o, QLatin1StringView("calendarIdentifier")),
            requireString(o, QLatin1StringView("eventIdentifier"))};
}

size_t qHash(const CalendarEventReference& ref, size_t seed)
{
    // Hashes the same two fields that equality compares. A field that equality ignores must not
    // enter here, or equal references could land in different buckets.
    return qHashMulti(seed, ref.calendarIdentifier, ref.eventIdentifier);
}

QJsonObject QuickTemplate::toJson() const
{
    return {{QStringLiteral("id"), json::fromUuid(id)},
            {QStringLiteral("title"), title},
            {QStringLiteral("duration"), json::fromInteger(duration)}};
}

QuickTemplate QuickTemplate::fromJson(const QJsonValue& value)
{
    using namespace json;
    const QJsonObject o = asObject(value, "QuickTemplate");
    return {requireUuid(o, QLatin1StringView("id")), requireString(o, QLatin1StringView("title")),
            requireInteger(o, QLatin1StringView("duration"))};
}

std::optional<TimeBlock> findBlock(const std::vector<TimeBlock>& blocks, const QUuid& id)
{
    // A linear search in which the first match wins if an id occurs twice. The result is a copy,
    // so changing it does not change the list.
    const auto found = std::find_if(blocks.begin(), blocks.end(), [&](const TimeBlock& b) { return b.id == id; });
    return found == blocks.end() ? std::nullopt : std::optional<TimeBlock>(*found);
}

} // namespace kavel
