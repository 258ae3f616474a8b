#pragma once

#include "ai/model/AIEntryTimeAnchor.h"
#include "ai/model/AIEntryTimeReference.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <vector>

namespace kavel {

// How the entry assistant compares a phrase the model quoted, a phrase of the user's text and the
// title of a block on the day: by words, so that spacing, case, accents and punctuation never
// decide. Pure and callable from any thread. It also ties the events a user names ("bis zum
// Daily", "after the stand-up") to the blocks already on the day, so that the clock comes from the
// log and never from the model; an event that is missing, ambiguous or too weakly matched stays open.
namespace AIEntryTimeResolver {

// An event phrase of the user's text: from the relation word to the last word of the event name,
// as written. "start" when it gives the entry's start (an after word), "end" for an until word.
struct Phrase {
    QString text;
    QString boundary;

    QJsonObject toJson() const;

    friend bool operator==(const Phrase&, const Phrase&) = default;
};

// The text folded (case and diacritics removed, locale-independent) and cut at every character
// that is neither a letter nor a number; no empty words. "Daily-Stand-up" gives daily, stand, up.
QStringList words(QStringView text);

// True when the name has a word and its words occur in the text as a run of whole words.
bool contains(QStringView text, QStringView name);

// A text's words between single spaces, made once for many `contains` checks against the text.
class WordForm {
public:
    explicit WordForm(QStringView text);
    // `AIEntryTimeResolver::contains` against the text this was made of.
    bool contains(QStringView name) const;

private:
    QString m_padded;
};

// 0 to 1: how closely the words of `a`, run together, match the best run of one to five words of
// `b`, run together, by edit distance over user-perceived characters. 0 when `a` has no letters
// or numbers or more than 160 of them.
double similarity(QStringView a, QStringView b);

// User-perceived characters, one number each, compared by number: a character of up to three
// UTF-16 units is those units packed; a longer one (rare after folding) stands for its text,
// kept beside.
struct Characters {
    std::vector<quint64> codes;
    QStringList longer;

    std::size_t size() const { return codes.size(); }
    bool empty() const { return codes.empty(); }
};

// The side `b` of `similarity`, prepared once for the many phrases a scan compares it with: its
// word form and the user-perceived characters of every run of its words.
class ComparedTitle {
public:
    explicit ComparedTitle(QStringView title);

    // The title holds these words as a run of whole words.
    bool containsWords(const QStringList& words) const;

private:
    friend double similarity(const Characters& key, const ComparedTitle& title);
    QString m_padded;
    // Per first word, the runs of one word, two words ... up to the longest compared.
    std::vector<std::vector<Characters>> m_runs;
};

// The side `a` of `similarity`: the user-perceived characters of its words run together.
Characters similarityKey(QStringView a);
// `similarity(a, b)` for a = the text of `key` and b = the text of `title`.
double similarity(const Characters& key, const ComparedTitle& title);

// The anchors whose title holds the reference's event as whole words, in list order; failing
// those, the ones at least half similar, most similar first.
std::vector<AIEntryTimeAnchor> candidates(const AIEntryTimeReference& reference,
                                          const std::vector<AIEntryTimeAnchor>& anchors);

// The one anchor the reference stands for, its boundary time strictly between `after` and
// `before` (minutes of the day); none when that is missing, ambiguous or too weak. A chosen id
// decides alone.
std::optional<AIEntryTimeAnchor> resolve(const AIEntryTimeReference& reference,
                                         const std::vector<AIEntryTimeAnchor>& anchors,
                                         std::optional<int> after, std::optional<int> before);

// The anchors the text names after a relation word, with their neighbours, in list order.
std::vector<AIEntryTimeAnchor> contextAnchors(QStringView text, const std::vector<AIEntryTimeAnchor>& anchors);

// Every event phrase of the text that names one of the anchors, in the order of its relation word.
std::vector<Phrase> eventPhrases(QStringView text, const std::vector<AIEntryTimeAnchor>& anchors);

} // namespace AIEntryTimeResolver

} // namespace kavel
