/*
 * Records a session as a chain of work and pause intervals, driven by its phase. start and pause
 * close the open interval and append a new one; stop and recover close it and move the session to
 * review. The first three also set the checkpoint to their moment, while recover reads it as the
 * end. A call that does not fit the phase is ignored without an error. Neither these operations
 * nor fromJson enforce the structural rules, so isValid has to be asked separately.
 */
#include "companion/model/CompanionSession.h"

#include "foundation/core/Json.h"
#include "foundation/core/TimeZoneIdentifier.h"
#include "foundation/core/Unicode.h"
#include "domain/references/ReferenceCodec.h"
#include "foundation/l10n/AppLocalization.h"

#include <QSet>
#include <QTimeZone>

namespace kavel {

namespace {

// The three text limits count UTF-8 bytes; the journal limits the number of sessions on its own.
constexpr qsizetype maxTitleBytes = 100'000;
constexpr qsizetype maxNoteBytes = 1'000'000;
constexpr qsizetype maxReferencesBytes = 100'000;
constexpr std::size_t maxIntervals = 10'000;

CompanionInterval openInterval(Date at, bool isPause)
{
    return {QUuid::createUuid(), at, std::nullopt, isPause};
}

} // namespace

// Every operation that changes the phase ends the running interval through here. With no interval,
// or a last one already closed, nothing happens, which lets start call it on a session that has
// recorded nothing yet.
void CompanionSession::closeInterval(Date at)
{
    if (intervals.empty() || !intervals.back().isOpen())
        return;
    CompanionInterval& last = intervals.back();
    // Never before its start; a NaN moment fails the comparison and closes at the start too.
    last.end = at >= last.start ? at : last.start;
}

void CompanionSession::start(Date at)
{
    if (phase != CompanionPhase::ready && phase != CompanionPhase::paused)
        return;
    // Closing and opening share one moment, so no gap appears: start at 100, pause at 160 and
    // start at 200 give work 100 to 160, pause 160 to 200 and open work from 200. Closing must
    // come first, because closeInterval only looks at the last interval.
    closeInterval(at);
    intervals.push_back(openInterval(at, false));
    phase = CompanionPhase::running;
    checkpoint = at;
}

void CompanionSession::pause(Date at)
{
    if (phase != CompanionPhase::running)
        return;
    closeInterval(at);
    intervals.push_back(openInterval(at, true));
    phase = CompanionPhase::paused;
    checkpoint = at;
}

void CompanionSession::stop(Date at)
{
    if (!isActive())
        return;
    closeInterval(at);
    phase = CompanionPhase::review;
    checkpoint = at;
}

void CompanionSession::recover()
{
    if (!isActive())
        return;
    // Time after the checkpoint is not counted. The checkpoint itself stays, and since the phase
    // then leaves the active ones, a second call changes nothing.
    closeInterval(checkpoint);
    phase = CompanionPhase::review;
    recoveryRequired = true;
}

QString CompanionSession::displayTitle() const
{
    if (unicode::isBlank(title))
        return l10n(u"Unbenannte Tätigkeit");
    return ReferenceCodec::plainText(title);
}

double CompanionSession::duration(Date at) const
{
    double total = 0;
    for (const CompanionInterval& i : intervals) {
        if (i.isPause)
            continue;
        // The given moment only replaces a missing end. With work 0 to 600, a pause to 900 and
        // open work since then, asking at 1200 gives 600 + 300 = 900. The comparison below drops
        // negative lengths and NaN alike.
        const double length = i.end.value_or(at).secondsSince(i.start);
        if (length > 0)
            total += length;
    }
    return total;
}

QString CompanionSession::encodedNote() const
{
    QStringList kept;
    // The order here fixes the order in the text: note first, then references. If both are blank
    // the result is empty, without a stray line feed.
    for (const QString* text : {&note, &references}) {
        if (!unicode::isBlank(*text))
            kept.append(*text);
    }
    return kept.join(u'\n');
}

bool CompanionSession::isValid() const
{
    if (!timeZoneNamed(timeZoneIdentifier) || !checkpoint.isFinite())
        return false;
    // Converted before measuring because QString counts UTF-16 units: "ä" is one unit but two
    // bytes.
    if (title.toUtf8().size() > maxTitleBytes || note.toUtf8().size() > maxNoteBytes ||
        references.toUtf8().size() > maxReferencesBytes)
        return false;
    if (intervals.size() > maxIntervals)
        return false;
    QSet<QUuid> ids;
    std::optional<Date> previousEnd;
    for (std::size_t n = 0; n < intervals.size(); ++n) {
        const CompanionInterval& i = intervals[n];
        if (ids.contains(i.id))
            return false;
        ids.insert(i.id);
        if (!i.start.isFinite() || (i.end && !i.end->isFinite()))
            return false;
        // An open interval is measured against the checkpoint, so a checkpoint before its start
        // makes the session invalid. Equal moments pass, as an interval may have zero length.
        if (!(i.end.value_or(checkpoint) >= i.start))
            return false;
        // Touching intervals are fine; overlapping ones are not.
        if (previousEnd && !(i.start >= *previousEnd))
            return false;
        // Only the last interval may be open, and only while the session records.
        if (i.isOpen() && (n + 1 != intervals.size() || !isActive()))
            return false;
        // Empty only after an open interval, which the check above allows in last place alone, so
        // each later interval has an end to compare with.
        previousEnd = i.end;
    }
    return true;
}

QJsonObject CompanionSession::toJson() const
{
    QJsonObject o{
        {QStringLiteral("id"), json::fromUuid(id)},
        {QStringLiteral("title"), title},
        {QStringLiteral("note"), note},
        {QStringLiteral("references"), references},
        {QStringLiteral("phase"), toText(phase)},
        {QStringLiteral("intervals"), json::writeList(intervals, [](const CompanionInterval& i) { return i.toJson(); })},
        {QStringLiteral("timeZoneIdentifier"), timeZoneIdentifier},
        {QStringLiteral("checkpoint"), json::fromDate(checkpoint)},
        {QStringLiteral("recoveryRequired"), recoveryRequired},
    };
    // Absent optional values get no key, and fromJson reads a missing key back as an empty
    // optional.
    if (calendarBaseline)
        o.insert(QStringLiteral("calendarBaseline"), calendarBaseline->toJson());
    if (calendarDay)
        o.insert(QStringLiteral("calendarDay"), json::fromDate(*calendarDay));
    if (calendarEnd)
        o.insert(QStringLiteral("calendarEnd"), json::fromDate(*calendarEnd));
    json::putOptional(o, QLatin1StringView("previousTitle"), previousTitle);
    json::putOptional(o, QLatin1StringView("previousReferences"), previousReferences);
    return o;
}

CompanionSession CompanionSession::fromJson(const QJsonValue& value)
{
    using namespace json;
    const QJsonObject o = asObject(value, "CompanionSession");
    CompanionSession s;
    s.id = requireUuid(o, QLatin1StringView("id"));
    s.title = requireString(o, QLatin1StringView("title"));
    s.note = requireString(o, QLatin1StringView("note"));
    s.references = requireString(o, QLatin1StringView("references"));
    s.phase = requireEnum(o, QLatin1StringView("phase"), companionPhaseFromText);
    s.intervals = readList<CompanionInterval>(required(o, QLatin1StringView("intervals")),
                                              [](const QJsonValue& i) { return CompanionInterval::fromJson(i); },
                                              "intervals");
    s.timeZoneIdentifier = requireString(o, QLatin1StringView("timeZoneIdentifier"));
    s.checkpoint = requireDate(o, QLatin1StringView("checkpoint"));
    s.recoveryRequired = requireBool(o, QLatin1StringView("recoveryRequired"));
    if (const auto b = optional(o, QLatin1StringView("calendarBaseline")))
        s.calendarBaseline = TimeBlock::fromJson(*b);
    s.calendarDay = optionalDate(o, QLatin1StringView("calendarDay"));
    s.calendarEnd = optionalDate(o, QLatin1StringView("calendarEnd"));
    s.previousTitle = optionalString(o, QLatin1StringView("previousTitle"));
    s.previousReferences = optionalString(o, QLatin1StringView("previousReferences"));
    return s;
}

} // namespace kavel
