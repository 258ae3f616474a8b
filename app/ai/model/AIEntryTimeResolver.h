#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace kavel {

// How the entry assistant compares a phrase the model quoted, a phrase of the user's text and the
// title of a block on the day: by words, so that spacing, case, accents and punctuation never
// decide. Pure and callable from any thread.
namespace AIEntryTimeResolver {

// The text folded (case and diacritics removed, locale-independent) and cut at every character
// that is neither a letter nor a number; no empty words. "Daily-Stand-up" gives daily, stand, up.
QStringList words(QStringView text);

// True when the name has a word and its words occur in the text as a run of whole words.
bool contains(QStringView text, QStringView name);

// 0 to 1: how closely the words of `a`, run together, match the best run of one to five words of
// `b`, run together, by edit distance over user-perceived characters. 0 when `a` has no letters
// or numbers or more than 160 of them.
double similarity(QStringView a, QStringView b);

} // namespace AIEntryTimeResolver

} // namespace kavel
