#pragma once

#include <QString>
#include <QStringView>

#include <vector>

namespace kavel {

// The tokens of a text as the clock phrase scan and the quote checks walk them: runs of letters and
// digits with their ranges, and which of them belong to a date.
namespace AIEntryClockTokens {

struct Token {
    qsizetype start = 0;
    qsizetype end = 0;
    QString word;
    // French "à" as written: without its accent "a" is the verb ("Léa a trois tickets").
    bool grave = false;
    // Part of a date, which is no clock and no part of one: a written date ("2025-03-14",
    // "14.03.2025", "03/14/2025"), a day before or after a month name ("12 May", "12. Mai", "12th
    // of May", "March 7"), a French day after a weekday or "le" ("vendredi 15", "le 16"), and the
    // other side of a range of such days ("from 12 to 19 May").
    bool date = false;
    // Part of a quantity, which is no clock (see AIEntryQuantities): a decimal ("19,99"), a
    // version ("3.8.1"), a fraction, a price, share or measure ("24 Euro", "3 %", "50 kHz"), an id
    // ("@5", "#12"), the other side of a range one side of which is one ("von 19 bis 24 Euro"), and
    // a time stamp's zone offset ("+01:00" of "09:45+01:00").
    bool number = false;
};

// The runs of letters and digits of `text` with their combining marks, each folded to its words
// joined, dates and numbers that are no clock marked.
std::vector<Token> tokensOf(QStringView text);

bool isDigits(QStringView word);

// Every clock reads as digits once the number words are replaced: a candidate without a token
// that is either cannot be one, and most of a long text is skipped without running the parser.
bool isNumberToken(const QString& word);

// The minutes or seconds of a written clock ("45" in "10:45", "30" in "08:05:30", "30" in "9.30",
// "75am" in "11:75am", "15" in "14,15 Uhr", "05" in "9 h 05" and "9h 05") belong to it and start
// no clock of their own.
bool joinedToPrevious(QStringView text, const std::vector<Token>& tokens, qsizetype t);

// A comma, a semicolon, an exclamation or question mark or a line feed ends a phrase; a comma
// between digits does not.
bool breaksPhrase(QStringView candidate);

} // namespace AIEntryClockTokens

} // namespace kavel
