/*
 * Turns one start or end phrase into either a clock time or a reference to an event's edge. The
 * phrase as a whole is tried as a clock first, then split into relation word and remainder, and
 * the remainder is tried as a clock too; only when both fail does it become an event reference. A
 * phrase that fits neither form, or the wrong side, leaves by exception, with a message worded as
 * an instruction for the next answer.
 */
#include "ai/model/AIEntryBoundary.h"

#include "ai/model/AIEntryClockEvidence.h"
#include "ai/model/AIEntryClockReading.h"
#include "ai/model/AIEntryPattern.h"
#include "ai/model/AIEntryTimeResolver.h"
#include "ai/model/AIValidationError.h"
#include "domain/timeline/TimelineLogic.h"
#include "foundation/core/Unicode.h"

namespace kavel {

namespace {

constexpr qsizetype longestRelationPhrase = 200;

const AIEntryPattern& relationPattern()
{
    // Group 0 is the relation and group 1 the event. Articles and generic nouns between them are
    // skipped in any number, but the event needs at least one character, so "bis zum Meeting"
    // still yields "Meeting".
    static const AIEntryPattern pattern(QStringLiteral(
        u"(?i)^\\s*(bis|vor|until|before|nach|after|après|avant|jusqu[’']à|po|przed|do)\\s+"
        u"(?:(?:zum|zur|zu|dem|den|der|die|das|the|le|la|au|meeting|termin|réunion|spotkania|spotkaniu)\\s+|l[’'])*"
        u"(.+?)\\s*$"));
    return pattern;
}

// The clock a phrase gives `field`: the one the reading has where the phrase stands in the text,
// which reads a range quoted whole ("9 to 5 pm", "10 to 12 o'clock") and a clock's words as they
// stand there; else the phrase's own clock.
std::optional<int> clockOf(QStringView phrase, QStringView field, const AIEntryClockReading* reading)
{
    if (reading) {
        if (const std::optional<int> said = reading->saidMinute(phrase, field))
            return said;
    }
    return AIEntryClockEvidence::parse(phrase);
}

} // namespace

AIEntryBoundary AIEntryBoundary::make(const QString& phrase, QStringView field,
                                      const std::optional<QString>& matchedEvent, const AIEntryClockReading* reading)
{
    AIEntryBoundary boundary;
    if (const std::optional<int> minute = clockOf(phrase, field, reading)) {
        const QString first = AIEntryTimeResolver::words(phrase).value(0);
        // Without this check "bis 17 Uhr" given as the start would be stored as a start of 17:00,
        // because the clock itself reads well.
        const bool opposite = field == u"start" ? (first == u"bis" || first == u"until")
                                                : (first == u"von" || first == u"ab" || first == u"from");
        if (opposite) {
            throw AIValidationError::message(
                field + u"Phrase has the opposite boundary's clock phrase. Select the correct start/end phrase from text.");
        }
        boundary.time = TimelineLogic::format(*minute);
        boundary.clockQuote = phrase;
        return boundary;
    }

    // An overlong phrase skips the pattern and ends in the same error as one that does not match.
    const auto match = unicode::graphemeCount(phrase) > longestRelationPhrase ? std::nullopt
                                                                              : relationPattern().findFirst(phrase);
    if (!match) {
        throw AIValidationError::message(field + u"Phrase must be an exact clock quote, a short event boundary "
                                                 u"including its relation, or null when unknown.");
    }
    const auto [relationStart, relationEnd] = match->groups[0];
    const auto [eventStart, eventEnd] = match->groups[1];
    // The relation is compared as joined words, hence "apres" without its accent. Whatever is not
    // one of the four "after" words counts as until/before.
    const QString relation = AIEntryTimeResolver::words(QStringView(phrase).sliced(relationStart, relationEnd - relationStart)).join(QString());
    const bool after = relation == u"nach" || relation == u"after" || relation == u"apres" || relation == u"po";
    if (QStringView(after ? u"start" : u"end") != field) {
        throw AIValidationError::message(QStringLiteral(
            "An after-event boundary belongs in startPhrase; an until/before-event boundary belongs in endPhrase."));
    }
    const QString event = phrase.sliced(eventStart, eventEnd - eventStart);
    // Reached only once the side is settled, so a clock left after "nach" can only be a start.
    if (const std::optional<int> minute = clockOf(event, field, reading)) {
        boundary.time = TimelineLogic::format(*minute);
        boundary.clockQuote = event;
        return boundary;
    }
    AIEntryTimeReference reference;
    reference.event = event;
    // "nach dem Review" starts at the end of "Review"; "bis zum Daily" ends at the start of
    // "Daily".
    reference.edge = after ? AIEntryTimeReferenceEdge::end : AIEntryTimeReferenceEdge::start;
    reference.matchedEvent = matchedEvent;
    reference.sourcePhrase = phrase;
    boundary.reference = std::move(reference);
    return boundary;
}

} // namespace kavel
