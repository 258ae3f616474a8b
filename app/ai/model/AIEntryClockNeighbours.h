#pragma once

#include <QString>
#include <QStringView>

namespace kavel {

// The words that may stand beside a clock's number, a closed set in each of the four languages;
// every other word beside a bare number says what is counted, and the number is a quantity ("bis
// 12 Seiten", "up to 4 tickets", "de 2 pizzas", "do 5 osób"), whatever the word.
namespace AIEntryClockNeighbours {

// Whether a word written after a bare number leaves it a clock: a clock word, minutes or seconds,
// a day half, a range, end or bound word, a weekday or month, a time zone or other capitals, the
// small words of a sentence (articles, prepositions, conjunctions, pronouns, auxiliaries and
// adverbs of time), or a verb by its form ("bis 17 gearbeitet", "od 9 pracowałem"). `folded` is
// the word's folded form, `written` the word as written.
bool mayFollow(const QString& folded, QStringView written);

// Whether a noun before a number names it, so that the number counts or numbers something and is
// no clock ("Seite 10 bis 12", "week 12 to 14", "Zimmer 3 bis 5", "rozdział 2 do 4").
bool namesNumber(const QString& folded);

// Whether a word before a number says the number is a clock though a noun follows it ("um 9
// Daily", "at 9 standup", "o 9 spotkanie"): the clock prepositions that are no range words.
bool isClockPreposition(const QString& folded);

} // namespace AIEntryClockNeighbours

} // namespace kavel
