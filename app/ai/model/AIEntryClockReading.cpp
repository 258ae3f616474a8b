/*
 * Finds which clock of a scanned text a quoted phrase stands for and which minute that clock says.
 * The constructor scans the text once, and every later lookup compares words with the scan's
 * tokens. `saidMinute` narrows a phrase to a quote with `clockQuote`, collects the quote's places
 * and takes the minute from the clock found there, since a range may have given that clock a day
 * half its own words lack. The lookups are const but fill caches behind one mutex, held only while
 * a cache is touched.
 */
#include "ai/model/AIEntryClockReading.h"

#include "ai/model/AIEntryClockWords.h"
#include "ai/model/AIEntryPattern.h"
#include "foundation/core/Unicode.h"

#include <algorithm>

namespace kavel {

namespace {

// Counted in graphemes; the cheaper count of UTF-16 units is tested first, so graphemes are
// counted only for a quote with more than 200 units.
constexpr qsizetype longestQuote = 200;

// The words that may stand between and before the sides of a range a quote spans ("von 9 bis 17
// Uhr", "zwischen 9 und 10 Uhr", "9 to 5 pm").
bool isRangeWord(const QString& word)
{
    const AIEntryClockWords::BoundWords& bounds = AIEntryClockWords::boundWords();
    return bounds.start.contains(word) || bounds.end.contains(word) || bounds.conjunction.contains(word) ||
           bounds.between.contains(word);
}

} // namespace

// `m_scan` keeps a view of the text it is given, so it is built from the member copy, and `m_text`
// must stay declared before it.
AIEntryClockReading::AIEntryClockReading(QStringView text) : m_text(text.toString()), m_scan(m_text), m_words(m_text)
{
    // First and last token both count: a clock over tokens 3 to 5 is 3 long. `placesOf` relies on
    // this bound to know how far back a clock may begin.
    for (const Clock& clock : m_scan.clocks)
        m_longestClock = std::max(m_longestClock, clock.last - clock.first + 1);
}

bool AIEntryClockReading::contains(QStringView phrase) const
{
    if (m_words.contains(phrase))
        return true;
    const QStringList words = AIEntryTimeResolver::words(phrase);
    const qsizetype v = words.size();
    // `v > 0` keeps an empty phrase from matching everywhere.
    for (qsizetype a = 0; v > 0 && a + v <= m_scan.count(); ++a) {
        qsizetype k = 0;
        while (k < v && m_scan.word(a + k) == words[k])
            ++k;
        if (k == v)
            return true;
    }
    return false;
}

std::vector<AIEntryClockReading::Place> AIEntryClockReading::places(QStringView quote, QStringView boundary) const
{
    // The boundary is part of the key because a quote over both sides of a range gives a different
    // clock for each side.
    const QString key = boundary + u'\n' + quote;
    {
        const std::lock_guard lock(m_spansMutex);
        if (const auto it = m_places.constFind(key); it != m_places.cend())
            return *it;
    }
    // Must run without the lock: `placesOf` calls `readSpan`, which takes the same non-recursive
    // mutex.
    std::vector<Place> found = placesOf(quote, boundary);
    const std::lock_guard lock(m_spansMutex);
    m_places.insert(key, found);
    return found;
}

bool AIEntryClockReading::parses(QStringView phrase) const
{
    const QString key = phrase.toString();
    {
        const std::lock_guard lock(m_spansMutex);
        if (const auto it = m_parsed.constFind(key); it != m_parsed.cend())
            return *it;
    }
    // With an empty context only the phrase's own words decide: "from 9 to 5" is no clock, because
    // its own "from" makes "to" close a range instead of counting nine minutes before five.
    const bool reads = AIEntryClockPhrase::readClock(phrase, {}).has_value();
    const std::lock_guard lock(m_spansMutex);
    m_parsed.insert(key, reads);
    return reads;
}

std::vector<AIEntryClockReading::Place> AIEntryClockReading::placesOf(QStringView quote, QStringView boundary) const
{
    std::vector<Place> out;
    if (quote.size() > longestQuote && unicode::graphemeCount(quote) > longestQuote)
        return out;
    const QStringList words = AIEntryTimeResolver::words(quote);
    const qsizetype v = words.size();
    const qsizetype count = m_scan.count();
    if (v == 0)
        return out;
    // Checks no bounds itself; the loop below calls it only where `a + v <= count`.
    const auto occursAt = [&](qsizetype a) {
        for (qsizetype k = 0; k < v; ++k) {
            if (m_scan.word(a + k) != words[k])
                return false;
        }
        return true;
    };
    // The part of `clock` from token `from` to `to`, which the quote's words are.
    const auto placeIn = [&](const Clock& clock, qsizetype from, qsizetype to) {
        Place place;
        place.clock = &clock;
        // Where the words read as they stand; the minutes without their seconds read alone.
        std::optional<AIEntryClockPhrase::Reading> own = readSpan(from, to, false);
        if (!own)
            own = readSpan(from, to, true);
        // Compared with the clock's own reading, not with `clock.minute`, which a range may have
        // shifted: in "from 2 to 4pm" the quote "2" reads as 120, as does the clock's reading,
        // while `clock.minute` is 840.
        place.complete = own && own->minute == clock.reading.minute;
        if (place.complete)
            return place;
        // The shortest phrase of the clock around the quote that says its minute; the whole
        // clock says it where nothing shorter does.
        QStringView best = textOf(clock);
        for (qsizetype i = clock.first; i <= from; ++i) {
            for (qsizetype j = to; j <= clock.last; ++j) {
                if (i == from && j == to)
                    continue;
                const QStringView span = m_scan.span(i, j);
                // Only a strictly shorter span is worth reading, and the length test comes first
                // as the cheaper one. For "9" in "um halb 9", "halb 9" replaces the whole clock,
                // as both say 510.
                if (span.size() >= best.size())
                    continue;
                const std::optional<AIEntryClockPhrase::Reading> reading = readSpan(i, j, false);
                if (reading && reading->minute == clock.reading.minute)
                    best = span;
            }
        }
        place.completion = best.toString();
        return place;
    };
    for (qsizetype a = 0; a + v <= count; ++a) {
        if (!occursAt(a))
            continue;
        const qsizetype e = a + v - 1;
        std::vector<const Clock*> overlapped;
        bool inside = false;
        // The clocks are in the order of their first token, and none is longer than the longest.
        const auto from = std::lower_bound(clocks().begin(), clocks().end(), a - m_longestClock,
                                           [](const Clock& c, qsizetype first) { return c.first < first; });
        for (auto it = from; it != clocks().end() && it->first <= e; ++it) {
            const Clock& clock = *it;
            // The search starts one token early at most: with a longest clock of 3 and `a` at 10
            // it begins at token 7, and a clock over 7 to 9 is passed over here.
            if (clock.last < a)
                continue;
            // Inside one clock, of those that overlap ("zehn Uhr" in "halb zehn Uhr" and in "zehn
            // Uhr vierzig"), each is a place.
            if (clock.first <= a && e <= clock.last) {
                out.push_back(placeIn(clock, a, e));
                inside = true;
            }
            overlapped.push_back(&clock);
        }
        if (inside || overlapped.empty())
            continue;
        // Over one clock and the range words before it, or over the two sides of a range.
        bool clean = true;
        for (qsizetype t = a; t <= e && clean; ++t) {
            const bool covered = std::any_of(overlapped.begin(), overlapped.end(),
                                             [t](const Clock* c) { return c->first <= t && t <= c->last; });
            clean = covered || isRangeWord(m_scan.word(t));
        }
        if (!clean || overlapped.size() > 2)
            continue;
        // Any boundary other than "start" takes the later clock.
        const Clock* side = overlapped.size() == 1 || boundary == u"start" ? overlapped.front() : overlapped.back();
        // Cut to the chosen clock, as `placeIn` needs a span within it: a quote over tokens 4 to 9
        // and an end clock over 8 to 11 give 8 to 9.
        out.push_back(placeIn(*side, std::max(a, side->first), std::min(e, side->last)));
    }
    return out;
}

std::optional<AIEntryClockPhrase::Reading> AIEntryClockReading::readSpan(qsizetype from, qsizetype to, bool alone) const
{
    // The start token fills the upper 32 bits, the length and the `alone` flag the lower ones:
    // tokens 3 to 5 read alone give 3 above and (2 << 1) | 1 = 5 below.
    const quint64 key = (quint64(from) << 32) | (quint64(to - from) << 1) | quint64(alone);
    {
        const std::lock_guard lock(m_spansMutex);
        if (const auto it = m_spans.find(key); it != m_spans.end())
            return it->second;
    }
    // Read outside the lock: another thread may read the same span, with the same result.
    const std::optional<AIEntryClockPhrase::Reading> reading =
        alone ? AIEntryClockPhrase::readClock(m_scan.span(from, to), m_scan.contexts[size_t(from)])
              : m_scan.read(from, to);
    const std::lock_guard lock(m_spansMutex);
    // A span that reads as no clock is stored too, so it is not tried again.
    m_spans.emplace(key, reading);
    return reading;
}

std::optional<QString> AIEntryClockReading::clockQuote(QStringView phrase, QStringView boundary) const
{
    if (phrase.size() > longestQuote && unicode::graphemeCount(phrase) > longestQuote)
        return std::nullopt;
    const auto withoutPrefix = [](QStringView p) {
        const auto prefix = AIEntryClockPhrase::clockPrefix().findFirst(p);
        return prefix ? p.sliced(prefix->end).toString() : p.toString();
    };
    if (contains(phrase)) {
        if (parses(phrase))
            return withoutPrefix(phrase);
        static const AIEntryPattern between(QStringLiteral(u"(?i)^\\s*(zwischen|between|entre|między|miedzy)\\s+"));
        static const AIEntryPattern betweenRange(QStringLiteral(
            u"(?i)^\\s*(?:zwischen|between|entre|między|miedzy)\\s+(.+?)\\s+(?:und|and|et|a)\\s+(.+?)\\s*$"));
        static const AIEntryPattern fromRange(
            QStringLiteral(u"(?i)^\\s*(?:(?:von|from|de|od)\\s+)?(.+?)\\s+(?:bis|until|to|à|do)\\s+(.+?)\\s*$"));
        // "from 9 to 5" does not read as one clock, so it is split here into "9" and "5", and
        // `boundary` picks one.
        const auto match = (between.matches(phrase) ? betweenRange : fromRange).findFirst(phrase);
        if (!match)
            return std::nullopt;
        const auto [from, to] = match->groups[boundary == u"start" ? 0 : 1];
        const QStringView side = phrase.sliced(from, to - from);
        if (parses(side))
            return side.toString();
        return std::nullopt;
    }
    const QString shortened = withoutPrefix(phrase);
    // Where no prefix was removed the phrase is unchanged and already known not to be in the text.
    if (shortened != phrase && parses(shortened) && contains(shortened))
        return shortened;
    return std::nullopt;
}

std::optional<int> AIEntryClockReading::saidMinute(QStringView phrase, QStringView boundary) const
{
    const std::optional<QString> quote = clockQuote(phrase, boundary);
    if (!quote)
        return std::nullopt;
    const std::vector<Place> all = places(*quote, boundary);
    std::vector<const Place*> complete;
    for (const Place& place : all) {
        if (place.complete)
            complete.push_back(&place);
    }
    const Place* first = preferred(complete, boundary, true);
    if (!first)
        return std::nullopt;
    // Every place of the same kind must agree.
    for (const Place* place : complete) {
        // Clocks of another boundary do not count against the first. Where a text has both "from 2
        // to 4pm" and "from 2 to 4", the start "2" says 840 and 120, so there is no answer.
        if (place->clock->boundary == first->clock->boundary && place->clock->minute != first->clock->minute)
            return std::nullopt;
    }
    return first->clock->minute;
}

std::optional<qsizetype> AIEntryClockReading::distance(const Clock& clock, const QSet<QString>& words) const
{
    std::optional<qsizetype> nearest;
    for (qsizetype t = 0; t < m_scan.count(); ++t) {
        if (!words.contains(m_scan.word(t)))
            continue;
        // A token inside the clock is at distance 0 and a direct neighbour at 1: for a clock over
        // tokens 3 to 5, token 7 is at 2.
        const qsizetype d = t < clock.first ? clock.first - t : t > clock.last ? t - clock.last : 0;
        if (!nearest || d < *nearest)
            nearest = d;
    }
    return nearest;
}

const AIEntryClockReading::Place* AIEntryClockReading::preferred(const std::vector<const Place*>& places,
                                                                 QStringView boundary, bool otherSides)
{
    // Takes the first match in the order given. The result is one of the caller's pointers, or
    // null where nothing fits.
    for (const Place* place : places) {
        if (place->clock->boundary == boundary)
            return place;
    }
    for (const Place* place : places) {
        if (!place->clock->boundary)
            return place;
    }
    return otherSides && !places.empty() ? places.front() : nullptr;
}

} // namespace kavel
