#include "ai/model/AIEntryTimeResolver.h"

#include "ai/model/AIEntryClockEvidence.h"
#include "ai/model/AIEntryPattern.h"
#include "domain/features/TimeInput.h"
#include "foundation/core/Unicode.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <vector>

namespace kavel {

namespace {

constexpr qsizetype longestNeedle = 160;
constexpr qsizetype longestWindowWords = 5;
constexpr qsizetype longestWindow = 200;

constexpr double fuzzyCandidate = 0.5;
constexpr double contextMatch = 0.6;
constexpr double confirmedMatch = 0.6;
constexpr double unconfirmedMatch = 0.7;
constexpr double leastLead = 0.15;
constexpr qsizetype longestEventName = 6;
constexpr qsizetype longestText = 30000;

bool isOneOf(QStringView word, std::initializer_list<const char16_t*> set)
{
    return std::any_of(set.begin(), set.end(), [&](const char16_t* w) { return word == QStringView(w); });
}

bool isAfterWord(QStringView w)
{
    return isOneOf(w, {u"nach", u"after", u"apres", u"po"});
}

bool isUntilWord(QStringView w)
{
    return isOneOf(w, {u"bis", u"vor", u"until", u"before", u"avant", u"jusqu", u"przed", u"do"});
}

bool isFillerWord(QStringView w)
{
    return isOneOf(w, {u"dem", u"den", u"der", u"die", u"das", u"zum", u"zur", u"zu", u"the", u"le", u"la", u"l",
                       u"a", u"au", u"du", u"meeting", u"termin", u"reunion", u"spotkania", u"spotkaniu"});
}

bool endsSentence(QStringView text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) {
        return c == u'.' || c == u';' || c == u'!' || c == u'?' || c == u'\n';
    });
}

bool isLetterOrNumber(QStringView text, qsizetype& i)
{
    const char16_t c = text[i].unicode();
    char32_t cp = c;
    if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
        cp = QChar::surrogateToUcs4(c, text[i + 1].unicode());
        i += 2;
    } else {
        ++i;
    }
    return QChar::isLetterOrNumber(cp);
}

QString padded(const QStringList& words)
{
    return QLatin1Char(' ') + words.join(QLatin1Char(' ')) + QLatin1Char(' ');
}

constexpr quint64 longerMark = quint64(1) << 63;

// The same user-perceived character.
bool sameCharacter(const AIEntryTimeResolver::Characters& a, std::size_t i, const AIEntryTimeResolver::Characters& b,
                   std::size_t j)
{
    const quint64 x = a.codes[i];
    const quint64 y = b.codes[j];
    if ((x & longerMark) == 0 || (y & longerMark) == 0)
        return x == y;
    return a.longer[qsizetype(x & ~longerMark)] == b.longer[qsizetype(y & ~longerMark)];
}

// Levenshtein distance over two strings of user-perceived characters, one row at a time.
qsizetype editDistance(const AIEntryTimeResolver::Characters& a, const AIEntryTimeResolver::Characters& b)
{
    // Runs are at most `longestWindow` characters: the row lives on the stack.
    std::array<qsizetype, longestWindow + 1> stack;
    std::vector<qsizetype> heap;
    qsizetype* row = stack.data();
    if (b.size() + 1 > stack.size()) {
        heap.resize(b.size() + 1);
        row = heap.data();
    }
    for (size_t j = 0; j <= b.size(); ++j)
        row[j] = qsizetype(j);
    for (size_t i = 1; i <= a.size(); ++i) {
        qsizetype diagonal = row[0];
        row[0] = qsizetype(i);
        for (size_t j = 1; j <= b.size(); ++j) {
            const qsizetype above = row[j];
            const qsizetype substitution = diagonal + (sameCharacter(a, i - 1, b, j - 1) ? 0 : 1);
            row[j] = std::min({above + 1, row[j - 1] + 1, substitution});
            diagonal = above;
        }
    }
    return row[b.size()];
}

AIEntryTimeResolver::Characters characters(QStringView text)
{
    const QList<qsizetype> bounds = unicode::graphemeBoundaries(text);
    AIEntryTimeResolver::Characters out;
    out.codes.reserve(size_t(bounds.size()));
    for (qsizetype i = 0; i + 1 < bounds.size(); ++i) {
        const QStringView cluster = text.sliced(bounds[i], bounds[i + 1] - bounds[i]);
        if (cluster.size() > 3) {
            out.codes.push_back(longerMark | quint64(out.longer.size()));
            out.longer.append(cluster.toString());
            continue;
        }
        // The length in the top bits keeps "a" apart from "a" followed by a unit of value 0.
        quint64 code = quint64(cluster.size()) << 48;
        for (qsizetype k = 0; k < cluster.size(); ++k)
            code |= quint64(cluster[k].unicode()) << (16 * k);
        out.codes.push_back(code);
    }
    return out;
}

// The title contains the name as whole words; `paddedTitle` is the title's word form between single spaces.
bool containsWords(const QString& paddedTitle, const QStringList& nameWords)
{
    return !nameWords.isEmpty() && paddedTitle.contains(padded(nameWords));
}

} // namespace

QJsonObject AIEntryTimeResolver::Phrase::toJson() const
{
    return {{QStringLiteral("text"), text}, {QStringLiteral("boundary"), boundary}};
}

QStringList AIEntryTimeResolver::words(QStringView text)
{
    const QString folded = unicode::stripDiacriticsAndFold(text);
    QStringList out;
    qsizetype start = 0;
    for (qsizetype i = 0; i < folded.size();) {
        const qsizetype at = i;
        if (!isLetterOrNumber(folded, i)) {
            if (at > start)
                out.append(folded.sliced(start, at - start));
            start = i;
        }
    }
    if (folded.size() > start)
        out.append(folded.sliced(start));
    return out;
}

bool AIEntryTimeResolver::contains(QStringView text, QStringView name)
{
    const QStringList nameWords = words(name);
    if (nameWords.isEmpty())
        return false;
    return padded(words(text)).contains(padded(nameWords));
}

AIEntryTimeResolver::WordForm::WordForm(QStringView text)
    : m_padded(padded(words(text)))
{
}

bool AIEntryTimeResolver::WordForm::contains(QStringView name) const
{
    const QStringList nameWords = words(name);
    return !nameWords.isEmpty() && m_padded.contains(padded(nameWords));
}

AIEntryTimeResolver::ComparedTitle::ComparedTitle(QStringView title)
{
    const QStringList haystack = words(title);
    m_padded = padded(haystack);
    m_runs.resize(size_t(haystack.size()));
    for (qsizetype i = 0; i < haystack.size(); ++i) {
        QString window;
        for (qsizetype n = 0; n < longestWindowWords && i + n < haystack.size(); ++n) {
            window += haystack[i + n];
            Characters run = characters(window);
            if (qsizetype(run.size()) > longestWindow)
                break;
            m_runs[size_t(i)].push_back(std::move(run));
        }
    }
}

bool AIEntryTimeResolver::ComparedTitle::containsWords(const QStringList& words) const
{
    return ::kavel::containsWords(m_padded, words);
}

AIEntryTimeResolver::Characters AIEntryTimeResolver::similarityKey(QStringView a)
{
    return characters(words(a).join(QString()));
}

double AIEntryTimeResolver::similarity(const Characters& key, const ComparedTitle& title)
{
    if (key.empty() || qsizetype(key.size()) > longestNeedle)
        return 0;
    double best = 0;
    for (const std::vector<Characters>& runs : title.m_runs) {
        for (const Characters& run : runs) {
            // The distance is at least the difference in length: a run that cannot beat the best
            // score so far is not compared.
            const size_t longer = std::max(key.size(), run.size());
            const size_t shorter = std::min(key.size(), run.size());
            if (1.0 - double(longer - shorter) / double(longer) <= best)
                continue;
            const qsizetype distance = editDistance(key, run);
            const double score = 1.0 - double(distance) / double(std::max(key.size(), run.size()));
            best = std::max(best, score);
            if (best >= 1.0)
                return 1.0;
        }
    }
    return best;
}

double AIEntryTimeResolver::similarity(QStringView a, QStringView b)
{
    const Characters key = similarityKey(a);
    if (key.empty() || qsizetype(key.size()) > longestNeedle)
        return 0;
    return similarity(key, ComparedTitle(b));
}

namespace {

// The titles of a day's anchors for one scan: each distinct title prepared once, since a day
// repeats its titles; `of[a]` is the one of anchor a.
struct DistinctTitles {
    std::vector<AIEntryTimeResolver::ComparedTitle> distinct;
    std::vector<size_t> of;

    explicit DistinctTitles(const std::vector<AIEntryTimeAnchor>& anchors)
    {
        QHash<QString, size_t> seen;
        for (const AIEntryTimeAnchor& anchor : anchors) {
            auto found = seen.constFind(anchor.title);
            if (found == seen.cend()) {
                found = seen.insert(anchor.title, distinct.size());
                distinct.emplace_back(anchor.title);
            }
            of.push_back(*found);
        }
    }
};

} // namespace

std::vector<AIEntryTimeAnchor> AIEntryTimeResolver::candidates(const AIEntryTimeReference& reference,
                                                                const std::vector<AIEntryTimeAnchor>& anchors)
{
    const QStringList event = words(reference.event);
    if (event.isEmpty())
        return {};
    std::vector<ComparedTitle> titles;
    titles.reserve(anchors.size());
    for (const AIEntryTimeAnchor& anchor : anchors)
        titles.emplace_back(anchor.title);
    std::vector<AIEntryTimeAnchor> exact;
    for (size_t a = 0; a < anchors.size(); ++a) {
        if (titles[a].containsWords(event))
            exact.push_back(anchors[a]);
    }
    if (!exact.empty())
        return exact;
    const Characters key = similarityKey(reference.event);
    std::vector<std::pair<double, AIEntryTimeAnchor>> fuzzy;
    for (size_t a = 0; a < anchors.size(); ++a) {
        const double score = similarity(key, titles[a]);
        if (score >= fuzzyCandidate)
            fuzzy.emplace_back(score, anchors[a]);
    }
    std::stable_sort(fuzzy.begin(), fuzzy.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<AIEntryTimeAnchor> out;
    for (auto& [score, anchor] : fuzzy)
        out.push_back(std::move(anchor));
    return out;
}

std::optional<AIEntryTimeAnchor> AIEntryTimeResolver::resolve(const AIEntryTimeReference& reference,
                                                               const std::vector<AIEntryTimeAnchor>& anchors,
                                                               std::optional<int> after, std::optional<int> before)
{
    if (reference.chosenID) {
        const auto chosen = std::find_if(anchors.begin(), anchors.end(),
                                         [&](const AIEntryTimeAnchor& a) { return a.id == *reference.chosenID; });
        if (chosen == anchors.end())
            return std::nullopt;
        return *chosen;
    }
    std::vector<AIEntryTimeAnchor> kept;
    for (const AIEntryTimeAnchor& anchor : candidates(reference, anchors)) {
        const auto time = TimeInput::parse(reference.edge == AIEntryTimeReferenceEdge::start ? anchor.start : anchor.end);
        if (time && (!after || *after < *time) && (!before || *time < *before))
            kept.push_back(anchor);
    }
    if (kept.empty())
        return std::nullopt;
    const QStringList event = words(reference.event);
    std::vector<AIEntryTimeAnchor> exact;
    for (const AIEntryTimeAnchor& anchor : kept) {
        if (containsWords(padded(words(anchor.title)), event))
            exact.push_back(anchor);
    }
    if (exact.size() == 1)
        return exact.front();
    if (exact.size() > 1)
        return std::nullopt;

    const AIEntryTimeAnchor& best = kept.front();
    const double score = similarity(reference.event, best.title);
    double runnerUp = 0;
    for (size_t i = 1; i < kept.size(); ++i)
        runnerUp = std::max(runnerUp, similarity(reference.event, kept[i].title));
    const bool confirmed = reference.matchedEvent && words(*reference.matchedEvent) == words(best.title);
    const double threshold = confirmed ? confirmedMatch : unconfirmedMatch;
    if (score >= threshold && score - runnerUp >= leastLead)
        return best;
    return std::nullopt;
}

std::vector<AIEntryTimeAnchor> AIEntryTimeResolver::contextAnchors(QStringView text,
                                                                    const std::vector<AIEntryTimeAnchor>& anchors)
{
    const QStringList all = words(text);
    const DistinctTitles titles(anchors);
    std::vector<bool> chosen(anchors.size(), false);
    for (qsizetype t = 0; t < all.size(); ++t) {
        if (!isAfterWord(all[t]) && !isUntilWord(all[t]))
            continue;
        qsizetype first = t + 1;
        while (first < all.size() && isFillerWord(all[first]))
            ++first;
        if (first >= all.size())
            continue;
        struct Candidate {
            QStringList words;
            Characters key;
        };
        std::vector<Candidate> phrases;
        bool clock = false;
        for (qsizetype n = 1; n <= longestEventName && first + n <= all.size() && !clock; ++n) {
            const QString phrase = all.mid(first, n).join(u' ');
            clock = AIEntryClockEvidence::parse(phrase).has_value();
            phrases.push_back({phrase.split(u' '), similarityKey(phrase)});
        }
        if (clock)
            continue;
        std::vector<bool> named;
        for (const ComparedTitle& title : titles.distinct) {
            named.push_back(std::any_of(phrases.begin(), phrases.end(), [&](const Candidate& phrase) {
                return title.containsWords(phrase.words) || similarity(phrase.key, title) >= contextMatch;
            }));
        }
        for (size_t p = 0; p < anchors.size(); ++p) {
            if (!named[titles.of[p]])
                continue;
            if (p > 0)
                chosen[p - 1] = true;
            chosen[p] = true;
            if (p + 1 < anchors.size())
                chosen[p + 1] = true;
        }
    }
    std::vector<AIEntryTimeAnchor> out;
    for (size_t p = 0; p < anchors.size(); ++p) {
        if (chosen[p])
            out.push_back(anchors[p]);
    }
    return out;
}

std::vector<AIEntryTimeResolver::Phrase> AIEntryTimeResolver::eventPhrases(QStringView text,
                                                                            const std::vector<AIEntryTimeAnchor>& anchors)
{
    if (text.size() > longestText || anchors.empty())
        return {};
    static const AIEntryPattern run(QStringLiteral(u"[\\p{L}\\p{N}]+"));
    struct Token {
        qsizetype start;
        qsizetype end;
        QString key;
    };
    std::vector<Token> tokens;
    for (const AIEntryPattern::Match& m : run.findAll(text))
        tokens.push_back({m.start, m.end, words(text.sliced(m.start, m.length())).join(QString())});
    const std::vector<ComparedTitle> titles = DistinctTitles(anchors).distinct;

    std::vector<Phrase> out;
    for (size_t p = 0; p < tokens.size(); ++p) {
        const bool after = isAfterWord(tokens[p].key);
        if (!after && !isUntilWord(tokens[p].key))
            continue;
        size_t i = p + 1;
        while (i < tokens.size() && isFillerWord(tokens[i].key))
            ++i;
        if (i >= tokens.size())
            continue;
        // A sentence that ends before the event name leaves the relation word without one.
        if (endsSentence(text.sliced(tokens[p].end, tokens[i].start - tokens[p].end)))
            continue;
        struct Scored {
            size_t end;
            QString quote;
            double score;
        };
        std::vector<Scored> spans;
        for (size_t e = i; e < std::min(tokens.size(), i + size_t(longestEventName)); ++e) {
            const QStringView span = text.sliced(tokens[i].start, tokens[e].end - tokens[i].start);
            if (endsSentence(span))
                break;
            spans.push_back({e, span.toString(), 0});
        }
        // A clock after the relation word makes it no event boundary: checked before scoring.
        if (std::any_of(spans.begin(), spans.end(),
                        [](const Scored& s) { return AIEntryClockEvidence::parse(s.quote).has_value(); }))
            continue;
        for (Scored& span : spans) {
            const QStringList spanWords = words(span.quote);
            const Characters key = similarityKey(span.quote);
            for (size_t a = 0; a < titles.size() && span.score < 1; ++a)
                span.score = std::max(span.score, titles[a].containsWords(spanWords) ? 1.0 : similarity(key, titles[a]));
        }
        std::stable_sort(spans.begin(), spans.end(), [](const Scored& a, const Scored& b) {
            return a.score != b.score ? a.score > b.score : a.end > b.end;
        });
        if (spans.empty() || spans.front().score < contextMatch)
            continue;
        out.push_back({text.sliced(tokens[p].start, tokens[spans.front().end].end - tokens[p].start).toString(),
                       after ? QStringLiteral("start") : QStringLiteral("end")});
    }
    return out;
}

} // namespace kavel
