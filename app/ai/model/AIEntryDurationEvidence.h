#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

namespace kavel {

// Explicit durations of the user's text ("30 Minuten", "2 Stunden", "45 min"): a whole number in
// digits and a unit. Duration words ("eine Stunde", "half an hour") and fractions ("1,5 Stunden")
// are not read.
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

} // namespace AIEntryDurationEvidence

} // namespace kavel
