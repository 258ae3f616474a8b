#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringView>

#include <optional>
#include <utility>
#include <vector>

namespace kavel {

// Explicit durations of the user's text ("30 Minuten", "2 Stunden", "45 min"): a whole number in
// digits and a unit, or a fraction of an hour, alone or after whole hours ("1/2 Stunde", "3/4 h",
// "2 and a 1/2 hours"). Duration words ("eine Stunde", "half an hour") and decimals ("1,5
// Stunden") are not read.
namespace AIEntryDurationEvidence {

struct Phrase {
    // Number, any white space and unit, exactly as written.
    QString text;
    // 1 to 1440.
    int minutes = 0;

    QJsonObject toJson() const;

    friend bool operator==(const Phrase&, const Phrase&) = default;
};

// One quote, trimmed, that is exactly one duration; none otherwise.
std::optional<int> parse(QStringView quote);

// Every duration of the text in text order, none merged. Texts of more than 30,000 UTF-16 units,
// the digits after a decimal separator and French hours that are clocks ("de 9 heures à 11
// heures", "à 15 heures 30") give none.
std::vector<Phrase> phrases(QStringView text);

// Where the phrases of `phrases(text)` stand, as UTF-16 offsets [start, end), in the same order; in
// a text of any length, for the clock reading, which reads every text.
std::vector<std::pair<qsizetype, qsizetype>> phraseRanges(QStringView text);

// Whether hours of the text, a number at `start` and its unit ("heures", "h", "2h", "2 h") ending at
// `end`, name a clock rather than a length: after à, vers, jusqu'à, dès, avant, après, entre, et,
// "à partir de" or a bound word of the other languages ("bis", "um", "at", "do"; also with
// "environ", "ca." or "about" between), or followed by minutes ("15 heures 30", "9 h 05"), a day
// half ("5 heures du matin") or a second bound ("de 9 heures à 11 heures"). Otherwise ("une
// réunion de 2 heures", "pendant 2 heures", "Léa a 2 heures de retard", "Call 2 h") they are a
// duration.
bool frenchHoursAreClock(QStringView text, qsizetype start, qsizetype end);

} // namespace AIEntryDurationEvidence

} // namespace kavel
