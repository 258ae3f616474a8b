#pragma once

#include "ai/model/AIEntryClockTokens.h"

#include <QStringView>

#include <vector>

namespace kavel {

// Numbers that count or measure something: no clock is read from them. A number is a quantity
// when it is written as one (a decimal, a version, a fraction or a mixed number), when a sign
// stands at it (a currency, "@", "#", "%", "°", "²") or a currency's ISO code before it ("CHF 5"),
// or when a unit follows it, apart or written onto its digits ("3kg"): a unit symbol of any prefix
// ("kHz", "m²", "GB"), a currency code, or a unit, currency, multiplier or time-span word of any of
// the four languages ("Meter", "degrés", "złotych", "Mio.", "millions", "Tage", "jours", "lat").
// Those lists are only the quick way: a bare number followed by any word that may not stand beside
// a clock (AIEntryClockNeighbours) counts what that word names, a noun before it numbers it, and a
// unit joined by a hyphen makes an adjective of it ("12-seitiger").
// The other side of a range one side of which is a quantity is one too ("von 19 bis 24 Euro",
// "zwischen 3 und 5 km", "from 2 to 3kg").
namespace AIEntryQuantities {

// Sets `number` on the tokens of every quantity of `text`; dates are marked before.
void mark(QStringView text, std::vector<AIEntryClockTokens::Token>& tokens);

// Whether a word, as written after a number, makes it a quantity. Clock words and day halves
// ("Uhr", "h", "heures", "am", "pm") and time zones never do.
bool isUnitWord(QStringView written);

} // namespace AIEntryQuantities

} // namespace kavel
