#include "ai/model/AIEntryTimeResolver.h"

#include "foundation/core/Unicode.h"

#include <algorithm>
#include <vector>

namespace kavel {

namespace {

constexpr qsizetype longestNeedle = 160;
constexpr qsizetype longestWindowWords = 5;
constexpr qsizetype longestWindow = 200;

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

// Levenshtein distance over two lists of user-perceived characters, one row at a time.
qsizetype editDistance(const QStringList& a, const QStringList& b)
{
    std::vector<qsizetype> row(size_t(b.size()) + 1);
    for (qsizetype j = 0; j <= b.size(); ++j)
        row[size_t(j)] = j;
    for (qsizetype i = 1; i <= a.size(); ++i) {
        qsizetype diagonal = row[0];
        row[0] = i;
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const qsizetype above = row[size_t(j)];
            const qsizetype substitution = diagonal + (a[i - 1] == b[j - 1] ? 0 : 1);
            row[size_t(j)] = std::min({above + 1, row[size_t(j - 1)] + 1, substitution});
            diagonal = above;
        }
    }
    return row[size_t(b.size())];
}

} // namespace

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

double AIEntryTimeResolver::similarity(QStringView a, QStringView b)
{
    const QStringList needle = unicode::graphemes(words(a).join(QString()));
    if (needle.isEmpty() || needle.size() > longestNeedle)
        return 0;
    const QStringList haystack = words(b);
    double best = 0;
    for (qsizetype i = 0; i < haystack.size(); ++i) {
        QString window;
        for (qsizetype n = 0; n < longestWindowWords && i + n < haystack.size(); ++n) {
            window += haystack[i + n];
            const QStringList characters = unicode::graphemes(window);
            if (characters.size() > longestWindow)
                break;
            const qsizetype distance = editDistance(needle, characters);
            const double score = 1.0 - double(distance) / double(std::max(needle.size(), characters.size()));
            best = std::max(best, score);
            if (best >= 1.0)
                return 1.0;
        }
    }
    return best;
}

} // namespace kavel
