#pragma once

#include "ai/model/AIEntryPattern.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <memory>

namespace kavel {

// The words of written and spoken clocks in German, English, French and Polish, one table each and
// built once: the clock reading and the phrase scan take their patterns and sets from here. Every
// word is folded (lower case, without diacritics); pattern pieces are ICU syntax over folded text.
namespace AIEntryClockWords {

// Marks a number that was an article ("ein", "un", "une"): it may name an hour ("um ein Uhr",
// "à une heure") but never the minutes after one ("um 9 ein Meeting" is not 9:01), nor an hour
// without its unit ("Léa a un ticket").
inline constexpr char16_t articleMark = u'\uE000';
// Marks a number that was a Polish ordinal ("dziewiąta", "dwudziesta druga"): Polish names the
// hour with an ordinal and never the minutes, so "dziewiąta pierwsza" is no 9:01.
inline constexpr char16_t ordinalMark = u'\uE001';
// Marks French minutes in the feminine ("vingt et une", "trente et une"): they count the minutes
// after an hour ("quatorze heures vingt et une" is 14:21), never the hour.
inline constexpr char16_t minuteMark = u'\uE002';

// The number words from 0 to 59 of the four languages and their replacement by digits.
class NumberWords {
public:
    NumberWords();
    ~NumberWords();
    NumberWords(const NumberWords&) = delete;
    NumberWords& operator=(const NumberWords&) = delete;

    // Whether `word` is a word of some entry ("vingt", "et", "un" of "vingt et un").
    bool isWord(const QString& word) const { return m_words.contains(word); }
    // Every entry, longest first, replaced by its number, followed by `articleMark`,
    // `ordinalMark` or `minuteMark` where it was one.
    QString replace(const QString& text) const;

private:
    bool mayHold(const QString& text) const;
    void add(const QString& entry, int n);

    QHash<QString, int> m_numbers;
    QSet<QString> m_words;
    QSet<QString> m_articles;
    QSet<QString> m_ordinals;
    QSet<QString> m_minutes;
    std::unique_ptr<AIEntryPattern> m_pattern;
};

const NumberWords& numberWords();

// The range and bound words that decide which side of an activity a clock gives, over all four
// languages.
struct BoundWords {
    // "von", "from", "de", "od", and the between words.
    QSet<QString> start;
    // "bis", "until", "to", "a" (French "à", folded), "do".
    QSet<QString> end;
    // "und", "and", "et", Polish "a": the second side of a between-range follows.
    QSet<QString> conjunction;
    // "zwischen", "between", "entre", "miedzy".
    QSet<QString> between;
    // The minute words of "Viertel nach 9", "ten to twelve".
    QSet<QString> minute;
    // French words after which a number word or hours name a clock ("vers 14 heures").
    QSet<QString> frenchClock;
    // French words after which hours are a length ("pendant trois heures").
    QSet<QString> frenchLength;
    // Words that name the start or the end of an activity before its clock ("Started at 10 in
    // the morning", "Beginn 9 Uhr", "début 9 h", "koniec o 17"): the clock gives that side.
    QSet<QString> opening;
    QSet<QString> closing;
    // The words no expansion of a quoted clock takes in: the start, end and conjunction words but
    // "at" ("at 9 pm" is the whole clock).
    QSet<QString> stop;
};

const BoundWords& boundWords();

// Pattern pieces, each an alternation without its group.
// The units a clock may carry after its number ("uhr", "o'clock", "heures", "h") and before it
// ("godzina", "godz.").
const QString& unitPattern();
// The day halves: afternoon and evening ("pm", "abends", "du soir", "in the evening"), morning ("am",
// "morgens", "du matin", "in the morning").
const QString& eveningPattern();
const QString& morningPattern();
// What ends a written clock: a unit after its number or the last word of a day half.
const QString& clockEndPattern();

// A set of folded words, for the word tables.
QSet<QString> setOf(std::initializer_list<const char16_t*> words);

// Whether a word is a clock word that stands before its number ("godz", "godzina", "godzinie").
bool isUnitBefore(const QString& word);

// The month names, in full and abbreviated ("mai", "czerwca", "sept", "feb").
bool isMonth(const QString& word);

} // namespace AIEntryClockWords

} // namespace kavel
