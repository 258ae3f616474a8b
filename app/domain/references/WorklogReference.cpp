/*
 * Derives the identity of a reference from its kind and name: clean() settles the spacing,
 * keyName() composes and folds the result, and id() puts the marker in front. The hash is taken
 * from that id, so equal references hash alike.
 */
#include "domain/references/WorklogReference.h"

#include "foundation/core/Unicode.h"

#include <QHashFunctions>

namespace kavel {

namespace {

bool containsWhitespace(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            if (unicode::isWhitespace(QChar::surrogateToUcs4(c, text[i + 1])))
                return true;
            ++i;
        } else if (unicode::isWhitespace(c.unicode())) {
            return true;
        }
    }
    return false;
}

} // namespace

QString WorklogReference::clean(QStringView name)
{
    // Without white space there is nothing to trim or join, so the split into characters is
    // skipped.
    if (!containsWhitespace(name))
        return name.toString();
    const QList<qsizetype> bounds = unicode::graphemeBoundaries(name);
    QString out;
    out.reserve(name.size());
    bool gap = false;
    for (qsizetype i = 0; i + 1 < bounds.size(); ++i) {
        const QStringView character = name.sliced(bounds[i], bounds[i + 1] - bounds[i]);
        // A character is white space only when all of it is (a tab, CR LF); a space that
        // carries a mark is visible and stays.
        if (unicode::isBlank(character)) {
            // Only remembered here and written before the next visible character, so gaps at
            // either end vanish: "  a   b " becomes "a b".
            gap = !out.isEmpty();
            continue;
        }
        if (gap)
            out += u' ';
        gap = false;
        out += character;
    }
    return out;
}

QString WorklogReference::keyName(QStringView name)
{
    return unicode::foldCase(unicode::nfc(clean(name)));
}

QString WorklogReference::id() const
{
    return toText(kind) + keyName(name);
}

size_t qHash(const WorklogReference& reference, size_t seed)
{
    return qHash(reference.id(), seed);
}

} // namespace kavel
