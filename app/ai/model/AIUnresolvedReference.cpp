#include "ai/model/AIUnresolvedReference.h"

#include "ai/model/AIEntryPattern.h"
#include "domain/references/ReferenceCodec.h"
#include "foundation/core/Unicode.h"

#include <algorithm>

namespace kavel {

std::vector<AIUnresolvedReference> AIUnresolvedReference::find(QStringView text,
                                                               const std::vector<WorklogReference>& known)
{
    static const AIEntryPattern token(QStringLiteral(u"(?<![\\p{L}\\p{N}_.])([#@])([\\p{L}\\p{N}_][\\p{L}\\p{N}_-]*)"));
    std::vector<AIUnresolvedReference> out;
    qsizetype offset = 0;
    for (const ReferenceCodec::Part& part : ReferenceCodec::parts(text)) {
        if (!part.isReference()) {
            for (const AIEntryPattern::Match& m : token.findAll(part.text)) {
                AIUnresolvedReference found;
                found.location = offset + m.start;
                found.length = m.length();
                found.literal = part.text.sliced(m.start, m.length());
                found.reference.kind = part.text[m.start] == u'#' ? ReferenceKind::project : ReferenceKind::person;
                found.reference.name = part.text.sliced(m.groups[1].first, m.groups[1].second - m.groups[1].first);
                for (const WorklogReference& candidate : known) {
                    if (candidate.kind == found.reference.kind &&
                        unicode::containsIgnoringCaseAndDiacritics(candidate.name, found.reference.name))
                        found.candidates.push_back(candidate);
                }
                std::stable_sort(found.candidates.begin(), found.candidates.end(),
                                 [](const WorklogReference& a, const WorklogReference& b) {
                                     return QString(toText(a.kind) + a.name) < QString(toText(b.kind) + b.name);
                                 });
                out.push_back(std::move(found));
            }
        }
        offset += part.text.size();
    }
    return out;
}

QString AIUnresolvedReference::resolving(const QString& text, const WorklogReference& chosen) const
{
    if (location < 0 || length < 0 || location + length > text.size() ||
        QStringView(text).sliced(location, length) != literal)
        return text;
    qsizetype end = location + length;
    const QString tokenName = reference.name;
    if (chosen.name.toLower().startsWith(tokenName.toLower()) && chosen.name.size() > tokenName.size()) {
        const QString rest = chosen.name.sliced(tokenName.size());
        if (text.sliced(end).toLower().startsWith(rest.toLower())) {
            const qsizetype extended = end + rest.size();
            if (extended <= text.size() && (extended == text.size() || !text[extended].isLetterOrNumber()))
                end = extended;
        }
    }
    return text.first(location) + ReferenceCodec::markup(chosen) + text.sliced(end);
}

} // namespace kavel
