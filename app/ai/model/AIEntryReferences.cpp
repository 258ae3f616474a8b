#include "ai/model/AIEntryReferences.h"

#include "ai/model/AIEntryPattern.h"
#include "ai/model/AIValidationError.h"
#include "domain/references/ReferenceCodec.h"
#include "foundation/core/Unicode.h"

#include <QHash>
#include <QRegularExpression>

#include <unicode/uniset.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>

namespace kavel {

namespace {

constexpr qsizetype longestName = 120;

std::vector<WorklogReference> usedReferences(const AIEntryProposal& proposal)
{
    return ReferenceCodec::references(QString(proposal.title + u'\n' + proposal.note));
}

QString respelled(const QString& text, const QString& id, const QString& token)
{
    QString out;
    for (const ReferenceCodec::Part& part : ReferenceCodec::parts(text))
        out += part.reference && part.reference->id() == id ? token : part.text;
    return out;
}

} // namespace

namespace {

// The characters a mentioned name may not touch: a letter, digit or underscore in any case. The
// set is closed over case here once (it gains the combining ypogegrammeni), so that a name's
// pattern can match its words ignoring case without closing the whole set each time it compiles.
const QString& nameEdge()
{
    static const QString edge = []() -> QString {
        UErrorCode status = U_ZERO_ERROR;
        const icu::UnicodeSet base(icu::UnicodeString(u"[\\p{L}\\p{N}_]"), status);
        icu::UnicodeSet closed(base);
        closed.closeOver(USET_CASE_INSENSITIVE);
        closed.removeAllStrings();
        closed.removeAll(base);
        icu::UnicodeString extra;
        closed.toPattern(extra, true);
        if (U_FAILURE(status))
            qFatal("the letter set does not build");
        return QStringLiteral("[\\p{L}\\p{N}_") + QString(reinterpret_cast<const QChar*>(extra.getBuffer()), extra.length()) +
            u']';
    }();
    return edge;
}

// What `mentions` searches the text for; none for a name that is never mentioned.
std::unique_ptr<AIEntryPattern> mentionPattern(QStringView name)
{
    const QString clean = WorklogReference::clean(name);
    if (clean.isEmpty() || unicode::graphemeCount(clean) > longestName)
        return nullptr;
    QStringList escaped;
    for (const QString& word : clean.split(u' '))
        escaped.append(QRegularExpression::escape(word));
    return std::make_unique<AIEntryPattern>(u"(?<!" + nameEdge() + u")(?i:" + escaped.join(QStringLiteral("\\s+")) +
                                            u")(?!" + nameEdge() + u')');
}

} // namespace

bool AIEntryReferences::mentions(QStringView name, QStringView text)
{
    const std::unique_ptr<AIEntryPattern> pattern = mentionPattern(name);
    return pattern && pattern->matches(unicode::nfc(text));
}

std::vector<AIEntryProposal> AIEntryReferences::checked(std::vector<AIEntryProposal> proposals,
                                                        const std::vector<QString>& projects, QStringView source,
                                                        const std::vector<WorklogReference>& known,
                                                        const std::set<QString>& existingProjectIDs)
{
    const QString flattened = ReferenceCodec::plainText(source);
    std::vector<WorklogReference> used;
    for (const AIEntryProposal& proposal : proposals) {
        for (WorklogReference& reference : usedReferences(proposal))
            used.push_back(std::move(reference));
    }

    std::set<QString> allowed;
    for (const QString& text : projects) {
        const std::vector<ReferenceCodec::Part> parts = ReferenceCodec::parts(text);
        const bool acceptable = parts.size() == 1 && parts.front().reference &&
            parts.front().reference->kind == ReferenceKind::project &&
            std::find(used.begin(), used.end(), *parts.front().reference) != used.end();
        if (!acceptable) {
            throw AIValidationError::message(QStringLiteral("projectReferences must contain only encoded # tokens "
                                                            "actually used in an entry; never people or unused names."));
        }
        allowed.insert(parts.front().reference->id());
    }

    // A name is looked for once, however many entries use it.
    const QString composed = unicode::nfc(flattened);
    QHash<QString, bool> mentioned;
    for (const WorklogReference& reference : used) {
        auto verdict = mentioned.constFind(reference.name);
        if (verdict == mentioned.cend()) {
            const std::unique_ptr<AIEntryPattern> pattern = mentionPattern(reference.name);
            verdict = mentioned.insert(reference.name, pattern && pattern->matches(composed));
        }
        if (!*verdict) {
            throw AIValidationError::message(
                u"Reference " + ReferenceCodec::markup(reference) +
                u" is not a complete literal name in the input. Remove the invented reference; retain only names and "
                u"topics actually stated. Do not expand first names or use calendar-only names.");
        }
    }

    QHash<QString, QString> knownTokens;
    for (const WorklogReference& reference : known) {
        const QString id = reference.id();
        if (!knownTokens.contains(id))
            knownTokens.insert(id, ReferenceCodec::markup(reference));
    }
    // The log decides what it already knows: a known reference becomes a project only as one.
    for (auto it = allowed.begin(); it != allowed.end();) {
        if (knownTokens.contains(*it) && !existingProjectIDs.contains(*it))
            it = allowed.erase(it);
        else
            ++it;
    }
    for (const WorklogReference& reference : used) {
        const QString id = reference.id();
        if (existingProjectIDs.contains(id))
            allowed.insert(id);
    }

    for (AIEntryProposal& proposal : proposals) {
        if (!knownTokens.isEmpty()) {
            for (const WorklogReference& reference : usedReferences(proposal)) {
                const QString id = reference.id();
                const auto token = knownTokens.constFind(id);
                if (token == knownTokens.cend())
                    continue;
                proposal.title = respelled(proposal.title, id, *token);
                proposal.note = respelled(proposal.note, id, *token);
            }
        }
        proposal.projectReferenceIDs.clear();
        for (const WorklogReference& reference : usedReferences(proposal)) {
            const QString id = reference.id();
            if (allowed.contains(id))
                proposal.projectReferenceIDs.insert(id);
        }
    }
    return proposals;
}

} // namespace kavel
