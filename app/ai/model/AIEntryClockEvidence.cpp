/*
 * Reads single clock phrases and checks a model's proposals against the clocks found in the user's
 * text. The parsing calls pass through the clock phrase reader, while the calls that take a text
 * rest on an AIEntryClockReading, which the overloads taking plain text build for that one call.
 * The feedback check resolves the quotes of both sides of a proposal to places in that reading,
 * then judges each side by its duration, its event reference or its clock, in that order. Each
 * finding becomes one line, and a side without findings adds nothing.
 */
#include "ai/model/AIEntryClockEvidence.h"

#include "ai/model/AIEntryClockNeighbours.h"
#include "ai/model/AIEntryClockPhrase.h"
#include "ai/model/AIEntryClockReading.h"
#include "ai/model/AIEntryDurationEvidence.h"
#include "ai/model/AIEntryTimeResolver.h"
#include "domain/features/TimeInput.h"
#include "domain/timeline/TimelineLogic.h"
#include "foundation/core/Unicode.h"

#include <algorithm>

namespace kavel {

namespace {

using AIEntryClockPhrase::readClock;
using AIEntryClockPhrase::Reading;
using Place = AIEntryClockReading::Place;

} // namespace

QJsonObject AIEntryClockEvidence::Phrase::toJson() const
{
    QJsonObject object{{QStringLiteral("text"), text}, {QStringLiteral("time"), time}};
    // A phrase with no known side has no "boundary" key at all, rather than a null one.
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
    // An end that is no clock does not fail the call: the start then keeps its own minute. Only an
    // unreadable start gives none.
    const std::optional<Reading> last = readClock(end, {});
    return last ? AIEntryClockPhrase::rangeStartMinute(*first, *last) : first->minute;
}

std::optional<int> AIEntryClockEvidence::rangeEnd(QStringView start, QStringView end)
{
    // Mirrors rangeStart: here the end decides whether there is a result, and the start only helps
    // to choose its day half.
    const std::optional<Reading> last = readClock(end, {});
    if (!last)
        return std::nullopt;
    const std::optional<Reading> first = readClock(start, {});
    return first ? AIEntryClockPhrase::rangeEndMinute(*first, *last) : last->minute;
}

std::vector<AIEntryClockEvidence::Phrase> AIEntryClockEvidence::phrases(QStringView text)
{
    return phrases(AIEntryClockReading(text));
}

std::vector<AIEntryClockEvidence::Phrase> AIEntryClockEvidence::phrases(const AIEntryClockReading& reading)
{
    std::vector<Phrase> out;
    out.reserve(reading.clocks().size());
    // The text is copied into each Phrase, so the result outlives the reading, which may be a
    // temporary of the overload above.
    for (const AIEntryClockReading::Clock& clock : reading.clocks())
        out.push_back({reading.textOf(clock).toString(), TimelineLogic::format(clock.minute), clock.boundary});
    return out;
}

std::optional<QString> AIEntryClockEvidence::clockPhrase(QStringView phrase, QStringView boundary, QStringView text)
{
    return AIEntryClockReading(text).clockQuote(phrase, boundary);
}

std::optional<QString> AIEntryClockEvidence::expandedClockPhrase(QStringView quote, QStringView text)
{
    // A quote that is no clock by itself is turned away before the text is read at all.
    if (!parse(quote))
        return std::nullopt;
    const AIEntryClockReading reading(text);
    const std::vector<Place> places = reading.places(quote, u"start");
    // One complete place is enough to leave the quote alone, even if it is also part of a longer
    // clock elsewhere in the text.
    if (places.empty() || std::any_of(places.begin(), places.end(), [](const Place& p) { return p.complete; }))
        return std::nullopt;
    return places.front().completion;
}

namespace {

bool computedFromDuration(const AIEntryProposal& p, QStringView b, const AIEntryClockReading& reading)
{
    const bool hasReference = b == u"start" ? p.startReference.has_value() : p.endReference.has_value();
    // The duration must be quoted from the text and belong to this very side. A side with an event
    // reference is left to the reference checks.
    if (p.durationBoundary != b || hasReference || !p.durationText || !reading.contains(*p.durationText))
        return false;
    const std::optional<int> d = AIEntryDurationEvidence::parse(*p.durationText);
    const auto start = TimeInput::parse(p.start);
    const auto end = TimeInput::parse(p.end);
    // The sum must hold to the minute: 09:00 to 10:30 is 630 - 540 = 90, so a quoted duration of
    // 90 minutes passes. With any other difference the side goes through the ordinary quote
    // checks.
    return d && start && end && *end - *start == *d;
}

// Where the reading has a clock quote of the answer: the places where it stands complete and
// those where it leaves out part of its clock.
struct Said {
    // Owns the places that the two lists below point into. Copying a Said would leave the copy's
    // pointers aimed at the source's vector, so pass it by reference.
    std::vector<Place> places;
    std::vector<const Place*> complete;
    std::vector<const Place*> partial;

    Said(const AIEntryClockReading& reading, const std::optional<QString>& quote, QStringView boundary)
    {
        if (quote)
            places = reading.places(*quote, boundary);
        // Pointers are taken only after the vector has its final content, as later growth would
        // invalidate them. Without a quote all three lists stay empty.
        for (const Place& place : places)
            (place.complete ? complete : partial).push_back(&place);
    }
};

// Of the places of a quote, the one nearest the words of the activity's title in the text ("review"
// of "Design review"); none where the text has none of them or two places are as near.
const Place* nearestToActivity(const AIEntryClockReading& reading, const QString& title,
                               const std::vector<const Place*>& complete, const std::vector<const Place*>& partial)
{
    QSet<QString> words;
    for (const QString& word : AIEntryTimeResolver::words(title)) {
        // Drops short words, numbers and words that commonly stand beside a clock, since they
        // would match near almost any clock. The folded word also serves as the written one, so
        // the verb forms apply as well: "meeting" ends in "ing" and is dropped, while "Design
        // review" keeps both its words.
        if (word.size() >= 3 && !word.front().isDigit() && !AIEntryClockNeighbours::mayFollow(word, word))
            words.insert(word);
    }
    if (words.isEmpty())
        return nullptr;
    const Place* nearest = nullptr;
    std::optional<qsizetype> best;
    bool tied = false;
    // Complete places go first, so when a complete and a partial place of the same clock are
    // equally near, the complete one is kept.
    for (const auto* places : {&complete, &partial}) {
        for (const Place* place : *places) {
            const std::optional<qsizetype> d = reading.distance(*place->clock, words);
            if (!d)
                continue;
            // A strictly nearer place also clears an earlier tie: distances 3 and 3 on two clocks,
            // then 1 on a third, give the third.
            if (!best || *d < *best) {
                best = d;
                nearest = place;
                tied = false;
            } else if (*d == *best && place->clock != nearest->clock) {
                tied = true;
            }
        }
    }
    return tied ? nullptr : nearest;
}

} // namespace

std::optional<QString> AIEntryClockEvidence::feedback(const std::vector<AIEntryProposal>& proposals, QStringView text)
{
    return feedback(proposals, AIEntryClockReading(text));
}

std::optional<QString> AIEntryClockEvidence::feedback(const std::vector<AIEntryProposal>& proposals,
                                                      const AIEntryClockReading& reading)
{
    QStringList lines;
    for (size_t index = 0; index < proposals.size(); ++index) {
        const AIEntryProposal& p = proposals[index];
        const QString n = QString::number(index + 1);
        // Both sides are resolved before either is judged, because the check of one side needs the
        // clocks that the other side quotes.
        const std::optional<QString> startQuote =
            p.startText ? reading.clockQuote(*p.startText, u"start") : std::nullopt;
        const std::optional<QString> endQuote = p.endText ? reading.clockQuote(*p.endText, u"end") : std::nullopt;
        const Said startSaid(reading, startQuote, u"start");
        const Said endSaid(reading, endQuote, u"end");
        for (const QString& b : {QStringLiteral("start"), QStringLiteral("end")}) {
            const bool isStart = b == u"start";
            const QString& clock = isStart ? p.start : p.end;
            const std::optional<QString>& quote = isStart ? p.startText : p.endText;
            const std::optional<AIEntryTimeReference>& reference = isStart ? p.startReference : p.endReference;
            const QString entry = u"Entry " + n + u' ' + b;

            // A computed side has no clock words of its own to quote, so asking for a quote here
            // would demand something the text does not contain.
            if (computedFromDuration(p, b, reading))
                continue;
            const std::optional<QString>& c = isStart ? startQuote : endQuote;
            const Said& said = isStart ? startSaid : endSaid;
            const Said& other = isStart ? endSaid : startSaid;
            if (reference) {
                if (const Place* place = AIEntryClockReading::preferred(said.complete, b, true)) {
                    lines.append(entry + u": the user explicitly said ‘" + *c + u"’. Set " + b + u" to " +
                                 TimelineLogic::format(place->clock->minute) + u", keep " + b + u"Text as ‘" + *c +
                                 u"’, and set " + b +
                                 u"Reference to null. Do not attach any calendar event to this clock.");
                    continue;
                }
                // This check and the next are independent, so one reference can yield two lines:
                // one for an event name not in the text, one for its relation phrase.
                if (unicode::graphemeCount(reference->event) > 160 || !reading.contains(reference->event)) {
                    lines.append(u"Entry " + n + u' ' + b +
                                 u"Reference: this event name is absent from text. Remove the reference. Use the "
                                 u"user's explicit clock with its exact quote, or leave the boundary unknown (all "
                                 u"three fields null).");
                }
                if (reference->sourcePhrase && !reading.contains(*reference->sourcePhrase)) {
                    lines.append(u"Entry " + n + u' ' + b +
                                 u"Phrase: the complete event-boundary quote must occur verbatim in text, including "
                                 u"its before/after relation.");
                }
                continue;
            }
            // No clock and no quote is the valid form of an unknown boundary. A clock without a
            // quote does not pass here and reaches the last message below.
            if (clock.isEmpty() && (!quote || quote->isEmpty()))
                continue;
            // One that leaves out part of a clock is pointed to that clock's phrase, unless the
            // other side already quotes that clock ("15" for the end of "od 14:15 do 15:45" is
            // pointed to "15:45"; of "from 10:15 to 11:45" it is no part of the end's clock).
            std::vector<const Place*> partial;
            // Clocks are compared by address, which identifies them because both sides were
            // resolved against the same reading.
            for (const Place* place : said.partial) {
                if (std::none_of(other.complete.begin(), other.complete.end(),
                                 [&](const Place* used) { return used->clock == place->clock; }))
                    partial.push_back(place);
            }
            const auto omits = [&](const Place& place) {
                lines.append(entry + u": ‘" + *c + u"’ omits part of the clock. Use the complete phrase ‘" +
                             place.completion + u"’ and its HH:mm value. Do not drop half/quarter/minute modifiers.");
            };
            // A quote complete in one clock and part of another belongs to the clock by the
            // activity's own words: "8" for the standup of "Standup at half past 8, call at 8" is
            // part of "half past 8", whatever the call's clock says.
            if (!said.complete.empty() && !partial.empty()) {
                // Only a nearest place that is partial is reported here. With a tie, no title
                // words in reach or a complete nearest place, the complete places below decide.
                if (const Place* own = nearestToActivity(reading, p.title, said.complete, partial); own && !own->complete) {
                    omits(*own);
                    continue;
                }
            }
            // A quote the reading has complete is in order with the minute of one of its places.
            if (!said.complete.empty()) {
                // A quote can stand complete in several clocks, and the minute of any of them is
                // accepted. A time that does not parse counts as disagreement, and the advice then
                // names the preferred place's minute.
                const std::optional<std::int64_t> parsed = TimeInput::parse(clock);
                const bool agrees =
                    parsed && std::any_of(said.complete.begin(), said.complete.end(),
                                          [&](const Place* place) { return place->clock->minute == *parsed; });
                if (!agrees) {
                    const Place* place = AIEntryClockReading::preferred(said.complete, b, true);
                    lines.append(entry + u": ‘" + *c + u"’ is " + TimelineLogic::format(place->clock->minute) +
                                 u". Set " + b + u" to this exact value and keep " + b +
                                 u"Reference null. Context cannot override it.");
                }
                continue;
            }
            if (const Place* place = AIEntryClockReading::preferred(partial, b, true)) {
                omits(*place);
                continue;
            }
            // The quote is not repeated in this message, unlike in those above, because it may be
            // absent here: the side can hold a clock with no quote at all.
            lines.append(entry + u": provide " + b +
                         u"Text as the COMPLETE exact clock phrase from text, and its correct HH:mm value. If no "
                         u"clock is spoken, leave the clock and quote null. Never copy a clock from context.");
        }
    }
    if (lines.isEmpty())
        return std::nullopt;
    return lines.join(u'\n');
}

} // namespace kavel
