// Arbitrary UTF-8 read as a title or note. Reading must keep every character (the pieces join to
// the input), agree with a plain quadratic reading, and every reference it finds must read back
// on its own; canonical markup reads back as the cleaned name, and renaming a reference to itself
// keeps every other piece and every identity.
#include "foundation/core/Unicode.h"
#include "domain/references/ReferenceCodec.h"
#include "FuzzCheck.h"

#include <QSet>

#include <cstdint>
#include <cstdlib>

using namespace kavel;
using ReferenceCodec::Part;

namespace {

using kavel::fuzzing::check;

// The reading rules applied literally: every try scans from its own start.
std::vector<Part> plainReading(QStringView text)
{
    std::vector<Part> out;
    const QStringList c = unicode::graphemes(text);
    QString literal;
    for (qsizetype i = 0; i < c.size();) {
        if ((c[i] == u"#" || c[i] == u"@") && i + 1 < c.size() && c[i + 1] == u"[") {
            QString name;
            QString source = c[i] + c[i + 1];
            qsizetype j = i + 2;
            bool closed = false;
            for (; j < c.size(); ++j) {
                source += c[j];
                if (c[j] == u"]") {
                    closed = true;
                    break;
                }
                if (c[j] == u"\n" || c[j] == u"\r" || c[j] == u"\r\n")
                    break;
                if (c[j] == u"\\") {
                    if (j + 1 < c.size() && (c[j + 1] == u"\\" || c[j + 1] == u"]")) {
                        name += c[++j];
                        source += c[j];
                        continue;
                    }
                    break;
                }
                name += c[j];
            }
            if (closed && !WorklogReference::clean(name).isEmpty()) {
                if (!literal.isEmpty())
                    out.push_back({std::exchange(literal, {}), std::nullopt});
                out.push_back({source, WorklogReference{*referenceKindFromText(c[i]), name}});
                i = j + 1;
                continue;
            }
        }
        literal += c[i++];
    }
    if (!literal.isEmpty())
        out.push_back({literal, std::nullopt});
    return out;
}

bool samePieces(const std::vector<Part>& a, const std::vector<Part>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].text != b[i].text || a[i].isReference() != b[i].isReference())
            return false;
        if (a[i].reference && (a[i].reference->kind != b[i].reference->kind || a[i].reference->name != b[i].reference->name))
            return false;
    }
    return true;
}

// Whether the marker, "[" and "]" of some markup are characters of their own. A cleaned name
// that begins with a mark (it followed a tab) or ends with a prepended letter joins its bracket,
// and no markup can write it.
bool bracketsStandAlone(const QString& markup)
{
    const QList<qsizetype> b = unicode::graphemeBoundaries(markup);
    return b.contains(1) && b.contains(2) && b.contains(markup.size() - 1);
}

// The reference as its markup reads back: a name whose first character would join the "[" or
// whose last would join the "]" is written with a dotted circle at that end.
WorklogReference asWritten(const WorklogReference& reference)
{
    const QString cleaned = WorklogReference::clean(reference.name);
    QString written = cleaned;
    const QList<qsizetype> framed = unicode::graphemeBoundaries(QString(QStringLiteral("[") + cleaned + u']'));
    if (!framed.contains(1))
        written.prepend(QChar(0x25CC));
    if (!framed.contains(framed.back() - 1))
        written.append(QChar(0x25CC));
    if (written == cleaned)
        return {reference.kind, cleaned};
    return {reference.kind, WorklogReference::clean(written)};
}

void checkCanonicalMarkup(const WorklogReference& reference)
{
    const QString cleaned = WorklogReference::clean(reference.name);
    check(WorklogReference::clean(cleaned) == cleaned);
    if (cleaned.isEmpty())
        return;
    const QString markup = ReferenceCodec::markup(reference);
    if (!bracketsStandAlone(markup))
        return;
    const WorklogReference expected = asWritten(reference);
    const std::vector<Part> back = ReferenceCodec::parts(markup);
    check(back.size() == 1 && back[0].reference && back[0].text == markup);
    check(back[0].reference->kind == reference.kind && back[0].reference->name == expected.name);
    check(back[0].reference->id() == expected.id());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::vector<Part> parts = ReferenceCodec::parts(text);
    if (size <= 1024)
        check(samePieces(parts, plainReading(text)));

    QString joined;
    QString flat;
    QStringList ids;
    QStringList literals;
    for (size_t i = 0; i < parts.size(); ++i) {
        const Part& part = parts[i];
        check(!part.text.isEmpty());
        joined += part.text;
        if (!part.reference) {
            check(i == 0 || parts[i - 1].reference); // literal text is never split
            flat += part.text;
            literals.append(part.text);
            continue;
        }
        const WorklogReference& ref = *part.reference;
        check(!WorklogReference::clean(ref.name).isEmpty());
        check(part.text.startsWith(toText(ref.kind) + u'[') && part.text.endsWith(u']'));
        const std::vector<Part> alone = ReferenceCodec::parts(part.text);
        check(samePieces(alone, {part}));
        flat += toText(ref.kind) + ref.name;
        if (!ids.contains(ref.id()))
            ids.append(ref.id());
        checkCanonicalMarkup(ref);
    }
    check(joined == text);
    check(ReferenceCodec::plainText(text) == flat);

    const std::vector<WorklogReference> distinct = ReferenceCodec::references(text);
    check(qsizetype(distinct.size()) == ids.size());
    for (size_t i = 0; i < distinct.size(); ++i)
        check(distinct[i].id() == ids[qsizetype(i)]);

    // The whole input as a name the user typed.
    checkCanonicalMarkup({ReferenceKind::person, text});

    const WorklogReference absent{ReferenceKind::project, QStringLiteral("\u0000absent")};
    if (!ids.contains(absent.id()))
        check(ReferenceCodec::replacing(absent, {ReferenceKind::person, QStringLiteral("x")}, text) == text);
    for (const WorklogReference& ref : distinct) {
        if (!bracketsStandAlone(ReferenceCodec::markup(ref)))
            continue;
        const QString renamed = ReferenceCodec::replacing(ref, ref, text);
        QStringList renamedIDs;
        QStringList renamedLiterals;
        for (const Part& part : ReferenceCodec::parts(renamed)) {
            if (!part.reference)
                renamedLiterals.append(part.text);
            else if (!renamedIDs.contains(part.reference->id()))
                renamedIDs.append(part.reference->id());
        }
        // Renaming a reference to itself keeps every other one; its own identity is that of the
        // name as written.
        QStringList expectedIDs = ids;
        for (QString& id : expectedIDs) {
            if (id == ref.id())
                id = asWritten(ref).id();
        }
        expectedIDs.removeDuplicates();
        check(renamedIDs == expectedIDs && renamedLiterals == literals);
    }
    return 0;
}
