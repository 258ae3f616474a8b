#pragma once

#include "ai/model/AIEntryProposal.h"

#include <QJsonObject>
#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

namespace kavel {

class AIEntryClockReading;

// The one place that reads written and spoken clock times (German, English, French, Polish; digits
// or number words; half and quarter forms; morning and evening words; a.m. and p.m.; leading range
// words). The model only quotes the user's clock phrases: the minute always comes from here.
namespace AIEntryClockEvidence {

// A clock phrase of the user's text, as sent to the model with the request.
struct Phrase {
    // Exactly as written: a substring of the text.
    QString text;
    // "HH:MM"; the end of the day is "24:00".
    QString time;
    // "start" or "end" when the words around the phrase say which side of an activity it gives.
    std::optional<QString> boundary;

    // "text", "time" and, when present, "boundary".
    QJsonObject toJson() const;

    friend bool operator==(const Phrase&, const Phrase&) = default;
};

// One clock phrase ("halb neun", "bis 17 Uhr", "quarter to ten", "4 p.m.") to its minute of the
// day 0 to 1440; none for anything else, never a guess. A numeric range ("9-10", "9 to 5 pm") is
// no clock, and neither is a number of hours ("2 hours").
std::optional<int> parse(QStringView phrase);

// The start of a range from two clock phrases: `start`'s minute, which takes the day half that only
// `end` names where that puts it before the end and less than twelve hours before it ("from 2" to
// "4pm" starts at 14:00; "from 9" to "5pm" at 09:00). None when `start` is no clock.
std::optional<int> rangeStart(QStringView start, QStringView end);

// The end of a range from two clock phrases: `end`'s minute, which takes the afternoon where it
// has no day half of its own, would lie before a `start` that names one or is past 12 on a 24-hour
// clock, and the afternoon puts it after the start and less than twelve hours after it ("from 2
// pm" to "4:15" ends at 16:15; "von 9" to "bis 5" at 05:00). None when `end` is no clock.
std::optional<int> rangeEnd(QStringView start, QStringView end);

// Every clock phrase of the user's text in text order, as AIEntryClockReading reads it: the longest
// reading wins over the phrases it covers, and a clock is listed once. A number is a clock only
// where something says so; a bare hour counts only as the start of a range ("9" of "9 to 5 pm",
// "10" of "10 bis 12 Uhr"); dates and quantities (decimals, fractions, versions, prices, shares,
// measures, multipliers, ids) are no clock. Texts of any length are read, in time linear in it.
std::vector<Phrase> phrases(QStringView text);
// The same from the reading of the text.
std::vector<Phrase> phrases(const AIEntryClockReading& text);

// The clock quote that a phrase of the model's answer gives the boundary "start" or "end", checked
// against the user's text: the phrase without its range words, or one side of a range it quotes.
// Whether the text says that clock there is the reading's to tell (AIEntryClockReading::places).
std::optional<QString> clockPhrase(QStringView phrase, QStringView boundary, QStringView text);

// A longer clock phrase of the text that a quote leaves incomplete ("9" where the text says
// "halb 9"): the shortest phrase of the clock around the quote that says that clock's minute;
// none when the quote stands complete in some clock of the text, or in none.
std::optional<QString> expandedClockPhrase(QStringView quote, QStringView text);

// Checks every start and end of the proposals against the user's text: a clock quoted completely
// and verbatim with the minute it means, an explicit clock before an event, an event the text
// names with its relation quoted verbatim. One instruction line for the model per finding, joined
// with line feeds; none when every boundary is in order. A quote means the clock the reading of
// the text found where it stands, and a quote that leaves out part of a clock is pointed to a
// phrase of that clock; no other phrase is ever advised.
std::optional<QString> feedback(const std::vector<AIEntryProposal>& proposals, QStringView source);
// The same against the reading of the user's text, which the answer's proposals were read with.
std::optional<QString> feedback(const std::vector<AIEntryProposal>& proposals, const AIEntryClockReading& source);

} // namespace AIEntryClockEvidence

} // namespace kavel
