#pragma once

#include "ai/model/AIEntryClockScan.h"
#include "ai/model/AIEntryTimeResolver.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringView>

#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

namespace kavel {

// The user's text read once for its clocks. The phrases sent to the model, the check of the clock
// quotes in its answer and the advice of that check all come from this one reading: a quote is
// taken for the clock the reading found where the quote stands, and the only phrases advised are
// the reading's own.
class AIEntryClockReading {
public:
    using Clock = AIEntryClockScan::Clock;

    // A place where a quote stands in one clock of the text; it points into the reading.
    struct Place {
        const Clock* clock = nullptr;
        // The quote says the clock's minute: all of it, or the part without its range words or
        // unit ("halb 9" of "um halb 9", "17" of "bis 17 Uhr").
        bool complete = false;
        // For a quote that leaves out part of the clock ("9" of "halb 9", "5" of "5 pm"), the
        // shortest phrase of the clock around it that says the clock's minute; else empty.
        QString completion;
    };

    // Any length of text, read in time linear in it: a long pasted account has its clocks too.
    explicit AIEntryClockReading(QStringView text);
    AIEntryClockReading(const AIEntryClockReading&) = delete;
    AIEntryClockReading& operator=(const AIEntryClockReading&) = delete;

    QStringView text() const { return m_text; }
    // `AIEntryTimeResolver::contains` against the text, or the phrase's words in a row of its
    // tokens, which cut a clock off the date written before it ("9:45" of "2025-03-14T9:45").
    bool contains(QStringView phrase) const;
    // In text order; none covers another.
    const std::vector<Clock>& clocks() const { return m_scan.clocks; }
    // The clock as written.
    QStringView textOf(const Clock& clock) const { return m_scan.span(clock.first, clock.last); }

    // Every place where the words of `quote` stand in the text inside a clock, or over the two
    // sides of a range with nothing but range words beside them, of which `boundary` ("start" or
    // "end") takes its own. Where the words stand outside every clock (in a date, a quantity, a
    // length, running text) the text says no clock, and there is no place.
    std::vector<Place> places(QStringView quote, QStringView boundary) const;

    // The clock quote that a phrase of the model's answer gives `boundary`: the phrase without
    // its leading range words, or one side of a range it quotes, as written in the text; a quote
    // to which the model added a range word the text does not have is taken without it.
    std::optional<QString> clockQuote(QStringView phrase, QStringView boundary) const;

    // The minute the text says for a clock phrase of the answer: that of the clock its quote stands
    // complete in, where every such clock says the same; else none.
    std::optional<int> saidMinute(QStringView phrase, QStringView boundary) const;

    // How many tokens lie between the clock and the nearest token that is one of `words` (folded
    // words, as `AIEntryTimeResolver::words` gives them); none where the text has none of them.
    std::optional<qsizetype> distance(const Clock& clock, const QSet<QString>& words) const;

    // Of several places, the one for `boundary`: a clock that gives that side, else one that gives
    // none, else the first. Places in clocks of the other side only count with `otherSides`.
    static const Place* preferred(const std::vector<const Place*>& places, QStringView boundary, bool otherSides);

private:
    // What the tokens `from` to `to` say as the scan reads them there or, with `alone`, as their
    // words read by themselves. Every answer row's quotes are looked up in the same few clocks, so
    // each span is read once per text, not once per row.
    std::optional<AIEntryClockPhrase::Reading> readSpan(qsizetype from, qsizetype to, bool alone) const;
    // A phrase of the answer read by itself; the rows of an answer quote the same few.
    bool parses(QStringView phrase) const;
    std::vector<Place> placesOf(QStringView quote, QStringView boundary) const;

    // The scan looks into this copy of the text.
    QString m_text;
    AIEntryClockScan m_scan;
    AIEntryTimeResolver::WordForm m_words;
    // In tokens.
    qsizetype m_longestClock = 0;
    // The spans read so far; any thread may ask.
    mutable std::mutex m_spansMutex;
    mutable std::unordered_map<quint64, std::optional<AIEntryClockPhrase::Reading>> m_spans;
    mutable QHash<QString, bool> m_parsed;
    // By boundary and quote.
    mutable QHash<QString, std::vector<Place>> m_places;
};

} // namespace kavel
