#pragma once

#include "ai/model/AIEntryPattern.h"

#include <QStringView>

#include <optional>

namespace kavel {

// One clock phrase read to its minute of the day and the day halves its own words name: what the
// phrase scan of a text, the answer checks and the two sides of a range share.
namespace AIEntryClockPhrase {

// Where a phrase stands, as far as it decides how its words may be read.
struct Context {
    // The phrase follows or begins with English "from", whose range the "to" closes ("from 9 to
    // 5"). Other range words introduce one clock ("um zehn vor zwölf", "at ten to twelve").
    bool toClosesRange = false;
    // The phrase begins with the hour of a minute form before it ("2" in "quarter past 2 to 4pm"):
    // that hour cannot also count the minutes of another one.
    bool startsAtMinuteFormHour = false;
    // The phrase follows a French bound word ("à", "vers", "dès", "avant", "après", "de").
    bool afterFrenchBound = false;
    // A day half follows the phrase ("5 to 9" of "5 to 9 pm"): the phrase's hours are its own.
    bool dayHalfFollows = false;
};

// A clock read from a phrase, with what its own words say beyond the minute.
struct Reading {
    int minute = 0;
    // The day halves it names ("4pm", "abends", "du soir"; "am", "morgens", "du matin").
    bool evening = false;
    bool morning = false;
    // It carries a unit or a day half of its own ("9 Uhr", "2pm", "10h").
    bool marked = false;
};

// The leading range words of a clock phrase ("bis um", "à partir de", "from").
const AIEntryPattern& clockPrefix();

// The clock of one phrase, none for anything else.
std::optional<Reading> readClock(QStringView phrase, Context context);

// A range's start without a day half of its own takes the end's where that puts it before the
// end and less than twelve hours before it.
int rangeStartMinute(const Reading& start, const Reading& end);
// A range's end without a day half of its own, which would lie before its start, takes the
// afternoon where that puts it after the start and less than twelve hours after it. A start and an
// end that are not written as one range ("um 9 Uhr 30, Abgabe bis halb fünf") do so only where the
// start names its day half or is past 12 on a 24-hour clock.
int rangeEndMinute(const Reading& start, const Reading& end, bool oneRange = true);

} // namespace AIEntryClockPhrase

} // namespace kavel
