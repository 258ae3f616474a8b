/*
 * Reads a model's answer to one chunk of sources and checks it against that chunk. fromJson
 * settles only the shape; check() then needs the same chunk the request was made from, first for
 * coverage and then for references.
 */
#include "ai/model/AIReportAnswer.h"

#include "ai/model/AIValidationError.h"
#include "domain/references/ReferenceCodec.h"
#include "foundation/core/Json.h"
#include "foundation/core/Unicode.h"
#include "foundation/l10n/AppLocalization.h"

#include <set>

namespace kavel {

AIReportAnswer AIReportAnswer::fromJson(const QJsonValue& value)
{
    const QJsonObject o = json::asObject(value, "answer");
    AIReportAnswer answer;
    answer.text = json::requireString(o, QLatin1StringView("text"));
    answer.sourceIDs = json::readList<QString>(json::required(o, QLatin1StringView("sourceIDs")),
                                               [](const QJsonValue& v) { return json::asString(v, "sourceID"); },
                                               "sourceIDs");
    return answer;
}

void AIReportAnswer::check(const std::vector<AISource>& chunk) const
{
    std::set<QString> expected;
    for (const AISource& source : chunk)
        expected.insert(source.id);
    // Comparing sets ignores order and repeats: for a chunk of a and b, the ids b, a, b pass,
    // while a alone or a, b, c fail.
    if (unicode::isBlank(text) || std::set<QString>(sourceIDs.begin(), sourceIDs.end()) != expected)
        throw AIValidationError::message(
            l10n(u"Die Antwort deckt die ausgewählten Quellen nicht vollständig ab. Bitte erneut versuchen."));

    // Only markup in the chunk's own titles and notes counts; what was offered besides does not.
    std::set<QString> allowed;
    for (const AISource& source : chunk) {
        // The space keeps a reference at the end of the title from running into the note.
        for (const auto& r : ReferenceCodec::identifiedReferences(QString(source.title + u' ' + source.note.value_or(QString()))))
            allowed.insert(r.id);
    }
    // Compares ids, not spellings, and stops at the first unknown one. A text without references
    // passes.
    for (const auto& r : ReferenceCodec::identifiedReferences(text)) {
        if (!allowed.contains(r.id))
            throw AIValidationError::message(l10n(u"Die Antwort enthält unbekannte Verweise. Bitte präzisiere den Auftrag."));
    }
}

} // namespace kavel
