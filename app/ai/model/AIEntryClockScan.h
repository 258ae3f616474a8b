#pragma once

#include "ai/model/AIEntryClockPhrase.h"
#include "ai/model/AIEntryClockTokens.h"

#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

namespace kavel {

// The tokens of a user's text as the clock reading walks them, and the clocks found among them:
// every run of up to seven tokens read where it stands, the longest readings kept, the bare hours
// that open a range kept with it, and the sides of a range sharing the day half that only one of
// them names. A number is a clock only where something says so: a colon or dot with minutes, a
// clock word, a day half, a range or bound word, or the range it opens; never inside a date, a
// quantity or a length.
struct AIEntryClockScan {
    struct Clock {
        // The first and the last token, and the UTF-16 range.
        qsizetype first = 0;
        qsizetype last = 0;
        qsizetype start = 0;
        qsizetype end = 0;
        // What its own words say.
        AIEntryClockPhrase::Reading reading;
        // Its minute within its range: "2" of "from 2 to 4pm" is 14:00.
        int minute = 0;
        // "start" or "end" where the words around it say which side of an activity it gives.
        std::optional<QString> boundary;
        // A bare number that opens a range of hours ("14" of "14-16 Uhr").
        bool opensHourRange = false;
        // A bare hour or dotted clock, which is a clock only as the start of a range ("9" of "9 to
        // 5 pm", "9.30" of "9.30-10.30am"; a dotted one only before a dash or an end with minutes,
        // "9.30 to 10.30am") or as the end of a dash range whose start says it is one ("22.32" of
        // "18:10 - 22.32", "16" of "godz. 8-16").
        bool bare = false;
        bool dotted = false;
    };

    // Every text is scanned, in time linear in its length.
    explicit AIEntryClockScan(QStringView text);

    QStringView text;
    std::vector<AIEntryClockTokens::Token> tokens;
    // A digit or a number word.
    std::vector<bool> numbers;
    // In text order, so that the minute form that ends at a token was read in its own context.
    std::vector<AIEntryClockPhrase::Context> contexts;
    // Part of a length ("2 Stunden", "pendant 2 heures", "2 h").
    std::vector<bool> inDuration;
    // In text order; none covers another.
    std::vector<Clock> clocks;

    qsizetype count() const { return qsizetype(tokens.size()); }
    const QString& word(qsizetype t) const { return tokens[size_t(t)].word; }
    // The text from the start of token `from` to the end of token `to`, as written.
    QStringView span(qsizetype from, qsizetype to) const
    {
        return text.sliced(tokens[size_t(from)].start, tokens[size_t(to)].end - tokens[size_t(from)].start);
    }
    QStringView gapBefore(qsizetype t) const
    {
        return text.sliced(tokens[size_t(t - 1)].end, tokens[size_t(t)].start - tokens[size_t(t - 1)].end);
    }
    bool joined(qsizetype t) const { return AIEntryClockTokens::joinedToPrevious(text, tokens, t); }

    // The clock that the tokens `from` to `to` read as where they stand; none where they break a
    // phrase, hold a date, a quantity or a length, start or end inside a written clock or end at
    // German "am" ("on").
    std::optional<AIEntryClockPhrase::Reading> read(qsizetype from, qsizetype to) const;

    // French "a" closes a range only as written "à": without its accent it is the verb. Any "a"
    // closes a between-range ("między 14 a 15", "entre 9 heures a 10 heures").
    bool closesBetweenRange(qsizetype conjunction) const;
    bool isEndToken(qsizetype t) const;
    // A bare number, a dash and a clock's unit: "14-16 Uhr", "14-16 heures", "14-16h".
    bool opensHourRange(qsizetype l) const;
    // The token is German "am" ("on"), never a.m.: a weekday, a date or, after a German range
    // word, a noun follows ("um 12 am Montag", "bis 12 am 3. Mai", "bis 12 am Projekt").
    bool isGermanAm(qsizetype t, qsizetype candidateStart) const;
    // A day half follows the token ("9" of "5 to 9 pm", "5 to 9 p.m.", "9 in the evening").
    bool dayHalfFollows(qsizetype t) const;
};

} // namespace kavel
