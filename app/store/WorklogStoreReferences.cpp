// The log's references as things of their own: listing, project colours, statistics roles, and
// renaming a reference everywhere at once after a safety backup.
#include "store/WorklogStoreReferences.h"

#include "store/WorklogStoreBanners.h"
#include "store/WorklogStoreDemo.h"
#include "store/WorklogStoreEditors.h"
#include "store/WorklogStorePrivate.h"

#include "domain/references/ReferenceCodec.h"
#include "domain/references/ReferenceIndex.h"
#include "foundation/l10n/AppLocalization.h"
#include "persistence/BackupDocument.h"
#include "persistence/BackupError.h"
#include "persistence/BackupService.h"
#include "store/WorklogStoreSavingState.h"

#include <QCollator>
#include <QHash>
#include <QLocale>

#include <algorithm>

namespace kavel {

namespace {

// The identity keys of the names one rename meets; a log repeats the same few names, and a key
// takes composition and case folding to compute.
class KeyCache {
public:
    const QString& key(const QString& name)
    {
        auto found = m_keys.constFind(name);
        if (found == m_keys.constEnd())
            found = m_keys.insert(name, WorklogReference::keyName(name));
        return *found;
    }

private:
    QHash<QString, QString> m_keys;
};

// The pieces of each distinct text one rename reads: the check of the new name, the search for
// the old one and the rewrite all read the same texts.
class PartsCache {
public:
    const std::vector<ReferenceCodec::Part>& parts(const QString& text)
    {
        auto found = m_parts.constFind(text);
        if (found == m_parts.constEnd())
            found = m_parts.insert(text, ReferenceCodec::parts(text));
        return *found;
    }

private:
    QHash<QString, std::vector<ReferenceCodec::Part>> m_parts;
};

// One rename's question to every text: does it mention the reference of that kind and key?
// Titles and notes repeat across a log, so each distinct text is read once.
class Target {
public:
    Target(const WorklogReference& reference, KeyCache& keys, PartsCache& parts)
        : m_kind(reference.kind), m_key(WorklogReference::keyName(reference.name)),
          m_marker(toText(reference.kind).front()), m_keys(keys), m_parts(parts)
    {
    }

    const std::vector<ReferenceCodec::Part>& parts(const QString& text) { return m_parts.parts(text); }

    QChar marker() const { return m_marker; }
    bool matches(const ReferenceCodec::Part& part) const
    {
        return part.reference && part.reference->kind == m_kind && m_keys.key(part.reference->name) == m_key;
    }
    bool mentionedIn(const QString& text)
    {
        // Most texts carry no markup of that kind at all: skip the parse for them.
        if (!text.contains(m_marker))
            return false;
        auto found = m_answers.constFind(text);
        if (found == m_answers.constEnd()) {
            const std::vector<ReferenceCodec::Part>& pieces = parts(text);
            found = m_answers.insert(text, std::any_of(pieces.begin(), pieces.end(),
                                                       [&](const ReferenceCodec::Part& p) { return matches(p); }));
        }
        return *found;
    }
    // Calendar copies keep their event's text: neither counted, listed nor rewritten.
    bool mentionedIn(const TimeBlock& block)
    {
        return block.kind != BlockKind::calendar && (mentionedIn(block.title) || mentionedIn(block.note));
    }

private:
    ReferenceKind m_kind;
    QString m_key;
    QChar m_marker;
    KeyCache& m_keys;
    PartsCache& m_parts;
    QHash<QString, bool> m_answers;
};

// Writes every mention of `old` in the text as the markup of the new name; the rest keeps its
// exact source. True when the text changed.
bool rewrite(QString& text, Target& old, const QString& markup)
{
    if (!old.mentionedIn(text))
        return false;
    QString written;
    written.reserve(text.size() + markup.size());
    for (const ReferenceCodec::Part& part : old.parts(text))
        written += old.matches(part) ? markup : part.text;
    text = std::move(written);
    return true;
}

// True when the block mentioned `old` (it then counts as an affected entry).
bool rewrite(TimeBlock& block, Target& old, const QString& markup)
{
    if (block.kind == BlockKind::calendar)
        return false;
    const bool title = rewrite(block.title, old, markup);
    const bool note = rewrite(block.note, old, markup);
    return title || note;
}

void rewrite(std::vector<TimeBlock>& blocks, Target& old, const QString& markup)
{
    for (TimeBlock& block : blocks)
        rewrite(block, old, markup);
}

void rewrite(WorklogUndoAction& step, Target& old, const QString& markup)
{
    rewrite(step.before.blocks, old, markup);
    rewrite(step.after.blocks, old, markup);
    for (WorklogUndoSnapshot& s : step.additionalBefore)
        rewrite(s.blocks, old, markup);
    for (WorklogUndoSnapshot& s : step.additionalAfter)
        rewrite(s.blocks, old, markup);
    // The rename wrote over what an AI apply had tagged: its undo no longer owns those tags.
    step.addedAIProjectIDs.clear();
}

bool anyMentions(const std::vector<TimeBlock>& blocks, Target& target)
{
    return std::any_of(blocks.begin(), blocks.end(), [&](const TimeBlock& b) { return target.mentionedIn(b); });
}

bool anyMentions(const std::vector<WorklogUndoAction>& steps, Target& target)
{
    return std::any_of(steps.begin(), steps.end(), [&](const WorklogUndoAction& step) {
        if (anyMentions(step.before.blocks, target) || anyMentions(step.after.blocks, target))
            return true;
        for (const WorklogUndoSnapshot& s : step.additionalBefore)
            if (anyMentions(s.blocks, target))
                return true;
        for (const WorklogUndoSnapshot& s : step.additionalAfter)
            if (anyMentions(s.blocks, target))
                return true;
        return false;
    });
}

} // namespace

std::vector<WorklogReference> WorklogStorePrivate::references(ReferenceKind kind) const
{
    std::vector<WorklogReference> found;
    const auto index = referenceIndex();
    for (const WorklogReference& reference : index->references) {
        if (reference.kind == kind)
            found.push_back(reference);
    }
    // The C locale compares code units and ignores the numeric mode: sort as English there.
    QLocale locale;
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::English);
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    std::stable_sort(found.begin(), found.end(), [&](const WorklogReference& a, const WorklogReference& b) {
        return collator.compare(a.name, b.name) < 0;
    });
    return found;
}

std::optional<ReferenceColorToken> WorklogStorePrivate::referenceColor(const WorklogReference& reference) const
{
    if (reference.kind != ReferenceKind::project)
        return std::nullopt;
    const auto style = m_referenceStyles.find(reference.id());
    return style == m_referenceStyles.end() ? std::nullopt : style->second.color;
}

void WorklogStorePrivate::setReferenceColor(std::optional<ReferenceColorToken> color, const WorklogReference& reference)
{
    if (reference.kind != ReferenceKind::project)
        return;
    const auto index = referenceIndex();
    const std::vector<WorklogReference>& used = index->references;
    if (std::find(used.begin(), used.end(), reference) == used.end())
        return;
    if (referenceColor(reference) == color)
        return;
    std::map<QString, ReferenceStyle> styles = m_referenceStyles;
    if (color)
        styles[reference.id()] = ReferenceStyle{color};
    else
        styles.erase(reference.id());
    setReferenceStyles(std::move(styles));
    // Said once the store holds the colour: before, a failed save or a kill would make it untrue.
    flushPersistence();
    setReferenceEditMessage(m_banners->persistenceErrorMessage() ? std::nullopt
                                                                 : std::optional(l10n(u"Farbe gespeichert.")));
}

void WorklogStorePrivate::setStatisticsRole(const WorklogReference& reference, std::optional<bool> project,
                                            std::optional<bool> meeting)
{
    if (reference.kind != ReferenceKind::project || m_dataOperationActive)
        return;
    const auto index = referenceIndex();
    const std::vector<WorklogReference>& used = index->references;
    if (std::find(used.begin(), used.end(), reference) == used.end())
        return;
    const QString id = reference.id();
    StatisticsConfiguration configuration = m_statisticsConfiguration;
    if (project) {
        bool historyChanged = false;
        for (std::vector<WorklogUndoAction>* stack : {&m_undoStack, &m_redoStack}) {
            for (WorklogUndoAction& step : *stack)
                historyChanged |= step.addedAIProjectIDs.erase(id) > 0;
        }
        if (historyChanged) {
            notify(Property::undoStack);
            notify(Property::redoStack);
        }
        if (*project)
            configuration.projectTagIDs.insert(id);
        else
            configuration.projectTagIDs.erase(id);
    }
    if (meeting) {
        if (*meeting)
            configuration.meetingTagIDs.insert(id);
        else
            configuration.meetingTagIDs.erase(id);
    }
    setStatisticsConfiguration(std::move(configuration));
    schedulePersistence();
}

bool WorklogStorePrivate::renameReference(const WorklogReference& reference, const QString& newName)
{
    const auto refuse = [this](QString message) {
        setReferenceEditMessage(std::move(message));
        return false;
    };
    // An open editor or drag holds blocks the rewrite would not see.
    if (busy())
        return refuse(l10n(u"Der Name kann gerade nicht geändert werden. Schließe zuerst die offene Bearbeitung."));

    const WorklogReference renamed{reference.kind, WorklogReference::clean(newName)};
    if (renamed.name.isEmpty())
        return refuse(l10n(u"Der Name darf nicht leer sein."));
    if (renamed == reference) {
        setReferenceEditMessage(std::nullopt);
        return true;
    }
    // The rewrite reaches every entry and every step of the history; the new name may be in use
    // in none of them, or undoing a step would bring two references back under one name.
    KeyCache keys;
    PartsCache parts;
    Target newTarget(renamed, keys, parts);
    bool taken = false;
    awaitDeferredDays();
    for (const auto& [day, blocks] : m_days.held())
        taken = taken || anyMentions(blocks, newTarget);
    taken = taken || anyMentions(m_undoStack, newTarget) || anyMentions(m_redoStack, newTarget);
    if (taken)
        return refuse(l10n(u"Dieser Name wird bereits verwendet."));

    if (m_editors->commitActiveEditor())
        m_editors->commitActiveEditor()();
    flushPersistence();

    if (m_saving->persistenceEnabled && !m_demo->isDemoMode()) {
        if (m_banners->persistenceErrorMessage() || !m_saving->backup)
            return refuse(l10n(u"Die Änderung wurde nicht durchgeführt, weil keine Vorsicherung möglich ist."));
        try {
            // Saved just above: the store file holds the log, and its copy stands in for a backup
            // file too large.
            const std::optional<StoreCopy> copy = storeCopy();
            if (m_saving->backup->saveBeforeReferenceChange(backupDocument(snapshot()), copy ? &*copy : nullptr) ==
                WorklogBackup::Kept::storeCopy)
                noteStoreCopyKept();
        } catch (const std::exception& error) {
            return refuse(l10n(u"Die Änderung wurde nicht durchgeführt, weil keine Vorsicherung möglich ist: ") +
                          describe(error));
        }
    }

    Target oldTarget(reference, keys, parts);
    const QString markup = ReferenceCodec::markup(renamed);
    std::int64_t count = 0;
    WorklogDays days = m_days.held();
    for (auto& [day, blocks] : days) {
        for (TimeBlock& block : blocks)
            count += rewrite(block, oldTarget, markup) ? 1 : 0;
    }
    setDays(std::move(days));

    for (WorklogUndoAction& step : m_undoStack)
        rewrite(step, oldTarget, markup);
    for (WorklogUndoAction& step : m_redoStack)
        rewrite(step, oldTarget, markup);
    notify(Property::undoStack);
    notify(Property::redoStack);

    const QString oldID = reference.id();
    const QString newID = renamed.id();
    if (reference.kind == ReferenceKind::project) {
        std::map<QString, ReferenceStyle> styles = m_referenceStyles;
        if (const auto style = styles.find(oldID); style != styles.end()) {
            const ReferenceStyle kept = style->second;
            styles.erase(style);
            styles[newID] = kept;
            setReferenceStyles(std::move(styles));
        }
    }

    StatisticsConfiguration configuration = m_statisticsConfiguration;
    configuration.renameReference(oldID, newID);
    setStatisticsConfiguration(std::move(configuration));
    StatisticsQuery query = m_statisticsQuery;
    query.renameReference(oldID, newID);
    setStatisticsQuery(std::move(query));

    if (m_reportPreferences.projectID == oldID) {
        ReportPreferences preferences = m_reportPreferences;
        preferences.projectID = newID;
        setReportPreferences(std::move(preferences));
    }
    if (m_referenceFilter && *m_referenceFilter == reference)
        setReferenceFilter(renamed);

    setReferenceEditMessage(count == 1 ? l10n(u"Name in 1 Eintrag geändert.")
                                       : l10n(u"Name in %@ Einträgen geändert.", {QString::number(count)}));
    schedulePersistence();
    return true;
}

// --- The facet

const std::map<QString, ReferenceStyle>& WorklogStoreReferences::referenceStyles() const
{
    return d.referenceStyles();
}

void WorklogStoreReferences::setReferenceStyles(std::map<QString, ReferenceStyle> styles)
{
    d.setReferenceStyles(std::move(styles));
}

const std::optional<QString>& WorklogStoreReferences::referenceEditMessage() const
{
    return d.referenceEditMessage();
}

void WorklogStoreReferences::setReferenceEditMessage(std::optional<QString> message)
{
    d.setReferenceEditMessage(std::move(message));
}

std::shared_ptr<const ReferenceIndex> WorklogStoreReferences::referenceIndex() const
{
    return d.referenceIndex();
}

std::shared_ptr<BlockReferencesCache> WorklogStoreReferences::blockReferences() const
{
    return d.blockReferences();
}

std::vector<WorklogReference> WorklogStoreReferences::references(ReferenceKind kind) const
{
    return d.references(kind);
}

std::optional<ReferenceColorToken> WorklogStoreReferences::referenceColor(const WorklogReference& reference) const
{
    return d.referenceColor(reference);
}

void WorklogStoreReferences::setReferenceColor(std::optional<ReferenceColorToken> color,
                                               const WorklogReference& reference)
{
    d.setReferenceColor(color, reference);
}

void WorklogStoreReferences::setStatisticsRole(const WorklogReference& reference, std::optional<bool> project,
                                               std::optional<bool> meeting)
{
    d.setStatisticsRole(reference, project, meeting);
}

bool WorklogStoreReferences::renameReference(const WorklogReference& reference, const QString& newName)
{
    return d.renameReference(reference, newName);
}

WorklogStoreReferences storeReferences(WorklogStore& store)
{
    return WorklogStoreReferences(storeData(store));
}

const WorklogStoreReferences storeReferences(const WorklogStore& store)
{
    return WorklogStoreReferences(const_cast<WorklogStorePrivate&>(storeData(store)));
}

} // namespace kavel
