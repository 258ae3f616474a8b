#include "ai/model/AIEntryAnswer.h"

#include "ai/model/AIEntryBoundary.h"
#include "ai/model/AIEntryClockEvidence.h"
#include "ai/model/AIEntryClockReading.h"
#include "ai/model/AIEntryDurationEvidence.h"
#include "ai/model/AIEntryTimeResolver.h"
#include "ai/model/AIValidationError.h"
#include "domain/features/TimeInput.h"
#include "domain/timeline/TimelineLogic.h"
#include "foundation/core/Json.h"
#include "foundation/l10n/AppLocalization.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>

namespace kavel {

namespace {

std::optional<QString> stringOrNull(const QJsonValue& value, const char* what)
{
    if (value.isNull())
        return std::nullopt;
    return json::asString(value, what);
}

std::optional<AIEntryTimeReference> optionalReference(const QJsonObject& o, QLatin1StringView key)
{
    const std::optional<QJsonValue> value = json::optional(o, key);
    return value ? std::optional(AIEntryTimeReference::fromJson(*value)) : std::nullopt;
}

std::vector<AIEntryAnswer::Row> rows(const QJsonValue& value)
{
    std::vector<AIEntryAnswer::Row> out;
    for (const QJsonValue& row : json::asArray(value, "entries"))
        out.push_back(AIEntryAnswer::Row::fromJson(row));
    return out;
}

} // namespace

AIEntryAnswer::Row AIEntryAnswer::Row::fromJson(const QJsonValue& value)
{
    Row row;
    if (value.isArray()) {
        const QJsonArray columns = value.toArray();
        if (columns.size() != 6)
            json::fail(QStringLiteral("An entry needs exactly six columns."));
        row.date = json::asString(columns[0], "date");
        row.title = json::asString(columns[1], "title");
        row.note = json::asString(columns[2], "note");
        row.startPhrase = stringOrNull(columns[3], "startPhrase");
        row.endPhrase = stringOrNull(columns[4], "endPhrase");
        row.durationPhrase = stringOrNull(columns[5], "durationPhrase");
        return row;
    }
    const QJsonObject o = json::asObject(value, "entry");
    row.date = json::requireString(o, QLatin1StringView("date"));
    row.title = json::requireString(o, QLatin1StringView("title"));
    row.note = json::requireString(o, QLatin1StringView("note"));
    row.start = json::optionalString(o, QLatin1StringView("start"));
    row.end = json::optionalString(o, QLatin1StringView("end"));
    row.startReference = optionalReference(o, QLatin1StringView("startReference"));
    row.endReference = optionalReference(o, QLatin1StringView("endReference"));
    row.startText = json::optionalString(o, QLatin1StringView("startText"));
    row.endText = json::optionalString(o, QLatin1StringView("endText"));
    row.startPhrase = json::optionalString(o, QLatin1StringView("startPhrase"));
    row.endPhrase = json::optionalString(o, QLatin1StringView("endPhrase"));
    row.startMatchedEvent = json::optionalString(o, QLatin1StringView("startMatchedEvent"));
    row.endMatchedEvent = json::optionalString(o, QLatin1StringView("endMatchedEvent"));
    row.durationPhrase = json::optionalString(o, QLatin1StringView("durationPhrase"));
    return row;
}

AIEntryAnswer AIEntryAnswer::fromJson(const QJsonValue& value)
{
    AIEntryAnswer answer;
    // An object is read as the object form only; a bare list is tried only for anything else.
    if (!value.isObject()) {
        answer.entries = rows(value);
        return answer;
    }
    const QJsonObject o = value.toObject();
    answer.entries = rows(json::required(o, QLatin1StringView("entries")));
    if (const std::optional<QJsonValue> references = json::optional(o, QLatin1StringView("projectReferences"))) {
        for (const QJsonValue& reference : json::asArray(*references, "projectReferences"))
            answer.projectReferences.push_back(json::asString(reference, "projectReferences"));
    }
    return answer;
}

namespace {

constexpr size_t mostRows = 100;

// The user's text as the duration checks read it for every row: its word form and the words of
// each duration it states, in a text of any length, so that a long pasted account keeps its
// durations.
struct StatedDurations {
    AIEntryTimeResolver::WordForm text;
    std::vector<QStringList> durations;

    explicit StatedDurations(const QString& source)
        : text(source)
    {
        for (const auto& [start, end] : AIEntryDurationEvidence::phraseRanges(source))
            durations.push_back(AIEntryTimeResolver::words(QStringView(source).sliced(start, end - start)));
    }
};

// The duration quote, checked against the user's text: one of the durations the text states, so
// that "5 Stunden" quoted out of "1,5 Stunden" is refused.
int quotedDuration(const QString& phrase, const std::optional<StatedDurations>& source)
{
    const std::optional<int> minutes = AIEntryDurationEvidence::parse(phrase);
    bool stated = false;
    if (source && minutes && source->text.contains(phrase)) {
        const QStringList words = AIEntryTimeResolver::words(phrase);
        stated = std::find(source->durations.begin(), source->durations.end(), words) != source->durations.end();
    }
    if (!stated) {
        throw AIValidationError::message(
            QStringLiteral("durationPhrase must quote an explicit duration with its unit from text, or be null."));
    }
    return *minutes;
}

void applyDuration(AIEntryProposal& proposal, const QString& phrase, const std::optional<StatedDurations>& source)
{
    const int d = quotedDuration(phrase, source);
    proposal.durationText = phrase;
    const QString midnight =
        QStringLiteral("The duration crosses midnight. Split the activity by date or request clarification.");
    const std::optional<std::int64_t> start = TimeInput::parse(proposal.start);
    const std::optional<std::int64_t> end = TimeInput::parse(proposal.end);
    const bool fromStart = start && proposal.end.isEmpty() && !proposal.endReference;
    if (fromStart || (end && proposal.start.isEmpty() && !proposal.startReference)) {
        if (!proposal.followDuration(fromStart))
            throw AIValidationError::message(midnight);
        return;
    }
    if (start && end && *end - *start != d) {
        throw AIValidationError::message(QStringLiteral("The quoted duration contradicts the quoted clocks. Use the "
                                                        "final explicit correction, or request clarification."));
    }
}

AIEntryProposal proposal(const AIEntryAnswer::Row& row, const std::optional<StatedDurations>& source,
                         const AIEntryClockReading* clocks)
{
    AIEntryProposal p;
    p.id = QUuid::createUuid();
    p.date = row.date;
    p.title = row.title;
    p.note = row.note;
    p.start = row.start.value_or(QString());
    p.end = row.end.value_or(QString());
    p.startReference = row.startReference;
    p.endReference = row.endReference;
    p.startText = row.startText;
    p.endText = row.endText;
    if (row.startPhrase) {
        AIEntryBoundary b = AIEntryBoundary::make(*row.startPhrase, u"start", row.startMatchedEvent, clocks);
        p.start = b.time;
        p.startText = std::move(b.clockQuote);
        p.startReference = std::move(b.reference);
    }
    if (row.endPhrase) {
        AIEntryBoundary b = AIEntryBoundary::make(*row.endPhrase, u"end", row.endMatchedEvent, clocks);
        p.end = b.time;
        p.endText = std::move(b.clockQuote);
        p.endReference = std::move(b.reference);
    }
    // A side without a day half of its own takes the other's where it fits: "from 2" to "4pm" is
    // 14:00 to 16:00, not a block of fourteen hours, and "from 2 pm" to "4:15" ends at 16:15.
    if (row.startPhrase && row.endPhrase && p.startText && p.endText) {
        const std::optional<int> start = AIEntryClockEvidence::rangeStart(*p.startText, *p.endText);
        const std::optional<int> end = AIEntryClockEvidence::rangeEnd(*p.startText, *p.endText);
        if (start)
            p.start = TimelineLogic::format(*start);
        if (end)
            p.end = TimelineLogic::format(*end);
    }
    // A quoted clock means what the user's text says where the quote stands ("um 12" of "um 12 am
    // Montag" is 12:00, "1" of "Lunch 12 to 1" 13:00): the answer check reads it the same way.
    if (clocks) {
        const auto said = [&](const std::optional<QString>& phrase, const std::optional<QString>& quote,
                              QStringView side, QString& time) {
            if (!phrase || !quote)
                return;
            if (const std::optional<int> minute = clocks->saidMinute(*quote, side))
                time = TimelineLogic::format(*minute);
        };
        said(row.startPhrase, p.startText, u"start", p.start);
        said(row.endPhrase, p.endText, u"end", p.end);
    }
    if (row.durationPhrase)
        applyDuration(p, *row.durationPhrase, source);
    return p;
}

std::vector<AIEntryProposal> proposalsOf(const std::vector<AIEntryAnswer::Row>& entries,
                                         const std::optional<QString>& source, const AIEntryClockReading* clocks)
{
    if (entries.empty() || entries.size() > mostRows)
        throw AIValidationError::message(l10n(u"Keine gültigen Buchungsvorschläge gefunden."));
    const std::optional<StatedDurations> stated = source ? std::optional<StatedDurations>(std::in_place, *source)
                                                         : std::nullopt;
    std::vector<AIEntryProposal> out;
    out.reserve(entries.size());
    for (const AIEntryAnswer::Row& row : entries)
        out.push_back(proposal(row, stated, clocks));
    return out;
}

} // namespace

std::vector<AIEntryProposal> AIEntryAnswer::proposals(const std::optional<QString>& source) const
{
    if (!source)
        return proposalsOf(entries, std::nullopt, nullptr);
    const AIEntryClockReading clocks(*source);
    return proposalsOf(entries, source, &clocks);
}

std::vector<AIEntryProposal> AIEntryAnswer::proposalsAgainst(const AIEntryClockReading& source) const
{
    return proposalsOf(entries, source.text().toString(), &source);
}

} // namespace kavel
