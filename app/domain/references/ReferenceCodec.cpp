#include "domain/references/ReferenceCodec.h"

#include "foundation/core/Unicode.h"

#include <QSet>

namespace kavel::ReferenceCodec {

namespace {

// U+25CC DOTTED CIRCLE.
constexpr QChar dottedCircle(0x25CC);

// Whether a user-perceived character is that one code unit alone (and carries no mark); cheaper
// than comparing texts, and the reader asks it of every character.
bool is(QStringView character, char16_t unit)
{
    return character.size() == 1 && character[0] == unit;
}

bool isLineBreak(QStringView character)
{
    return is(character, u'\n') || is(character, u'\r') || character == u"\r\n";
}

} // namespace

std::vector<Part> parts(QStringView text)
{
    std::vector<Part> out;
    if (text.isEmpty())
        return out;
    if (!text.contains(u'#') && !text.contains(u'@')) {
        out.push_back({text.toString(), std::nullopt});
        return out;
    }

    const QList<qsizetype> bounds = unicode::graphemeBoundaries(text);
    const qsizetype count = bounds.size() - 1;
    const auto at = [&](qsizetype i) { return text.sliced(bounds[i], bounds[i + 1] - bounds[i]); };

    qsizetype literalStart = 0; // UTF-16 offset where the pending literal text begins
    // A failed try stops at one character (its end) for every try whose name starts at or before
    // that character: they read the same characters from there on, and their names are tails of
    // the failed one. Remembering it keeps reading linear on texts full of "#[".
    qsizetype failsThrough = -1;
    for (qsizetype i = 0; i < count;) {
        const QStringView character = at(i);
        if ((!is(character, u'#') && !is(character, u'@')) || i + 1 >= count || !is(at(i + 1), u'[') ||
            i + 2 <= failsThrough) {
            ++i;
            continue;
        }
        QString name;
        qsizetype j = i + 2;
        bool closed = false;
        while (j < count) {
            const QStringView c = at(j);
            if (is(c, u']')) {
                closed = true;
                break;
            }
            if (isLineBreak(c))
                break;
            if (is(c, u'\\')) {
                if (j + 1 < count && (is(at(j + 1), u'\\') || is(at(j + 1), u']'))) {
                    name += at(j + 1);
                    j += 2;
                    continue;
                }
                break;
            }
            name += c;
            ++j;
        }
        // A blank name is one made only of white-space code points, whatever their grouping.
        if (!closed || unicode::isBlank(name)) {
            failsThrough = j;
            ++i; // the marker stays literal; "[" and what follows are read again
            continue;
        }
        const qsizetype start = bounds[i];
        const qsizetype end = bounds[j + 1];
        if (start > literalStart)
            out.push_back({text.sliced(literalStart, start - literalStart).toString(), std::nullopt});
        out.push_back({text.sliced(start, end - start).toString(),
                       WorklogReference{*referenceKindFromText(character), std::move(name)}});
        literalStart = end;
        i = j + 1;
    }
    if (literalStart < text.size())
        out.push_back({text.sliced(literalStart).toString(), std::nullopt});
    return out;
}

QString plainText(QStringView text)
{
    // Most texts hold no reference; those need no reading.
    if (!text.contains(u'#') && !text.contains(u'@'))
        return text.toString();
    QString out;
    out.reserve(text.size());
    for (const Part& part : parts(text)) {
        if (part.reference)
            out += toText(part.reference->kind) + part.reference->name;
        else
            out += part.text;
    }
    return out;
}

QString drawnText(QStringView text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (const Part& part : parts(text)) {
        if (part.reference)
            out += unicode::isolated(QString(toText(part.reference->kind) + part.reference->name));
        else
            out += part.text;
    }
    return out;
}

std::vector<WorklogReference> references(QStringView text)
{
    std::vector<WorklogReference> out;
    for (IdentifiedReference& r : identifiedReferences(text))
        out.push_back(std::move(r.reference));
    return out;
}

std::vector<IdentifiedReference> identifiedReferences(QStringView text)
{
    return read(text).references;
}

Reading read(QStringView text)
{
    Reading out;
    out.plainText.reserve(text.size());
    QSet<QString> seen;
    for (Part& part : parts(text)) {
        if (!part.reference) {
            out.plainText += part.text;
            continue;
        }
        out.plainText += toText(part.reference->kind) + part.reference->name;
        QString id = part.reference->id();
        if (!seen.contains(id)) {
            seen.insert(id);
            out.references.push_back({std::move(*part.reference), std::move(id)});
        }
    }
    return out;
}

QString replacing(const WorklogReference& old, const WorklogReference& replacement, QStringView text)
{
    const QString oldID = old.id();
    const QString written = markup(replacement);
    QString out;
    out.reserve(text.size());
    for (const Part& part : parts(text))
        out += part.reference && part.reference->id() == oldID ? written : part.text;
    return out;
}

QString markup(const WorklogReference& reference)
{
    QString name = WorklogReference::clean(reference.name);
    // A first character that joins the "[" before it (a combining or spacing mark, a joiner) or
    // a last one that joins the "]" after it (a prepended sign) would take the bracket into
    // itself, and the markup would not read back: it would stay literal text, or run on to a
    // later "]" and swallow the text between. A dotted circle, the usual bearer of such a
    // character shown on its own, keeps it off the bracket.
    const QList<qsizetype> framed = unicode::graphemeBoundaries(QString(QStringLiteral("[") + name + u']'));
    if (!name.isEmpty() && !framed.contains(1))
        name.prepend(dottedCircle);
    if (!name.isEmpty() && !framed.contains(framed.back() - 1))
        name.append(dottedCircle);
    QString out = toText(reference.kind) + u'[';
    out.reserve(name.size() + 4);
    // Only a backslash or bracket that is a character of its own is special to the reader; one
    // that carries a mark is written as it is, or the result would not read back.
    const QList<qsizetype> bounds = unicode::graphemeBoundaries(name);
    for (qsizetype i = 0; i + 1 < bounds.size(); ++i) {
        const QStringView character = QStringView(name).sliced(bounds[i], bounds[i + 1] - bounds[i]);
        if (character == u"\\" || character == u"]")
            out += u'\\';
        out += character;
    }
    out += u']';
    return out;
}

} // namespace kavel::ReferenceCodec
