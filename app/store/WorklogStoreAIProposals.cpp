// Checking and booking the AI entry assistant's proposals: every check and the storage write
// come before the first change in memory, and the booking is one undo step over all its days.
#include "store/WorklogStoreAIProposals.h"

#include "ai/model/AIEntryProposal.h"
#include "store/WorklogStoreBanners.h"
#include "store/WorklogStoreDemo.h"
#include "store/WorklogStoreEditors.h"
#include "store/WorklogStorePrivate.h"
#include "store/WorklogStoreSelection.h"

#include "ai/model/AIEntryTimeAnchor.h"
#include "ai/model/AIValidationError.h"
#include "domain/references/ReferenceCodec.h"
#include "foundation/core/Unicode.h"
#include "foundation/l10n/AppLocalization.h"
#include "persistence/BackupError.h"
#include "persistence/WorklogPersistence.h"
#include "store/WorklogStoreSavingState.h"

#include <QSet>

#include <algorithm>

namespace kavel {

namespace {

// The pointers refer into the caller's vector, which must stay unchanged while they are in use.
// The order of the proposals is kept.
std::vector<const AIEntryProposal*> selectedProposals(const std::vector<AIEntryProposal>& proposals)
{
    std::vector<const AIEntryProposal*> selected;
    for (const AIEntryProposal& proposal : proposals) {
        if (proposal.selected)
            selected.push_back(&proposal);
    }
    return selected;
}

// An edge given as an event boundary holds only while its chosen anchor still gives that clock.
bool edgeHolds(const std::optional<AIEntryTimeReference>& reference, const QString& clock,
               const std::vector<AIEntryTimeAnchor>& anchors)
{
    // Without a reference the clock stands on its own, and there is nothing to compare it with.
    if (!reference)
        return true;
    // A reference whose anchor has not been chosen yet is still an open question, so the edge does
    // not hold.
    if (!reference->chosenID)
        return false;
    // The clocks are compared as texts. If the chosen anchor ends at 10:00 and the proposal's edge
    // refers to its end, only a clock of exactly "10:00" holds.
    return std::any_of(anchors.begin(), anchors.end(), [&](const AIEntryTimeAnchor& anchor) {
        const QString& boundary = reference->edge == AIEntryTimeReference::Edge::start ? anchor.start : anchor.end;
        return anchor.id == *reference->chosenID && boundary == clock;
    });
}

// The end minute is exclusive, so blocks may touch: 540–600 and 600–660 do not overlap, 540–600
// and 590–650 do.
bool overlaps(const TimeBlock& a, const TimeBlock& b)
{
    return a.startMinute < b.endMinute && b.startMinute < a.endMinute;
}

} // namespace

// Runs its checks one after another into one list: missing input, time references, ids, then each
// day against the baseline. Only an empty selection returns early, so the user sees the problems
// of all the checks together. A proposal that does not resolve still goes through the reference
// and id checks, but has no block for the day check.
std::vector<QString> WorklogStoreAIProposals::aiProposalIssues(const std::vector<AIEntryProposal>& proposals,
                                                               const WorklogDays& baseline) const
{
    const WorklogStorePrivate& s = d;
    const std::vector<const AIEntryProposal*> selected = selectedProposals(proposals);
    if (selected.empty())
        return {l10n(u"Wähle mindestens einen Vorschlag aus.")};

    std::vector<QString> issues;
    // Resolved blocks by day, each day's in the order of the selection. The days are visited in
    // ascending order, so that which day stops the checks never depends on an ordering of chance.
    std::map<Date, std::vector<TimeBlock>> candidates;
    // A proposal that lacks only a clock the user has to type is named with what it needs; the
    // others share the general line.
    bool incomplete = false;
    // Counts over all proposals, not just the selected ones, so the number in a text matches the
    // place in the full list: with the first one deselected, the second is still named 2.
    for (std::size_t i = 0; i < proposals.size(); ++i) {
        const AIEntryProposal& proposal = proposals[i];
        if (!proposal.selected)
            continue;
        if (auto resolved = proposal.resolved(s.m_calendar)) {
            candidates[resolved->first].push_back(std::move(resolved->second));
            continue;
        }
        // An edge with a reference does not count as missing, even if its clock is empty; whether
        // the reference holds is checked further down.
        const bool noStart = proposal.start.trimmed().isEmpty() && !proposal.startReference;
        const bool noEnd = proposal.end.trimmed().isEmpty() && !proposal.endReference;
        const QString number = QString::number(i + 1);
        if (noStart && noEnd)
            issues.push_back(l10n(u"Vorschlag %@: Beginn und Ende eintragen", {number}));
        else if (noStart)
            issues.push_back(l10n(u"Vorschlag %@: Beginn eintragen", {number}));
        else if (noEnd)
            issues.push_back(l10n(u"Vorschlag %@: Ende eintragen", {number}));
        // A day or a title still wanting is said by the general line as well.
        incomplete =
            incomplete || (!noStart && !noEnd) || !proposal.day(s.m_calendar) || unicode::isBlank(proposal.title);
    }
    if (incomplete)
        issues.push_back(l10n(u"Ergänze gültige Daten, Zeiten und Tätigkeiten für alle ausgewählten Vorschläge."));

    for (const AIEntryProposal* proposal : selected) {
        std::vector<AIEntryTimeAnchor> anchors;
        // The anchors come from the baseline, the state the proposals were made from, not from the
        // current blocks. Without a valid day the list stays empty, so an edge with a reference
        // fails while one without still passes.
        if (const std::optional<Date> day = proposal->day(s.m_calendar)) {
            const auto consulted = baseline.find(*day);
            anchors = AIEntryTimeAnchor::make(consulted == baseline.end() ? std::vector<TimeBlock>{}
                                                                          : consulted->second,
                                              proposal->date);
        }
        // Both edges are checked; if both fail, the same text is added twice and reduced to one at
        // the end.
        for (const bool holds : {edgeHolds(proposal->startReference, proposal->start, anchors),
                                 edgeHolds(proposal->endReference, proposal->end, anchors)}) {
            if (!holds)
                issues.push_back(l10n(u"Klär den Zeitbezug oder trage die Uhrzeit selbst ein."));
        }
    }

    // An id must be new within the selection and in the whole log, not just on the affected days.
    QSet<QUuid> ids;
    bool clash = false;
    for (const AIEntryProposal* proposal : selected) {
        if (ids.contains(proposal->id))
            clash = true;
        ids.insert(proposal->id);
    }
    // Has to come before the loop: a day still being read on the other thread would be missing
    // from it, and a duplicate id there would go unnoticed.
    s.awaitDeferredDays();
    for (const auto& [day, blocks] : s.m_days.held()) {
        for (const TimeBlock& block : blocks)
            clash = clash || ids.contains(block.id);
    }
    const QString overlapText = l10n(u"Ein Vorschlag überschneidet sich mit einer bestehenden oder vorgeschlagenen Buchung.");
    if (clash)
        issues.push_back(overlapText);

    for (const auto& [day, dayCandidates] : candidates) {
        const std::vector<TimeBlock> current = s.blocks(day);
        const auto consulted = baseline.find(day);
        const std::vector<TimeBlock> before = consulted == baseline.end() ? std::vector<TimeBlock>{} : consulted->second;
        // A day absent from the baseline counts as empty, so it must be empty now too. One changed
        // day ends the check for the remaining days as well, since the proposals have to be made
        // again anyway.
        if (current != before) {
            issues.push_back(l10n(u"Die Einträge wurden inzwischen geändert. Erzeuge die Vorschläge bitte erneut."));
            break;
        }
        // Grows by each accepted candidate, so the proposals are also checked against each other:
        // on an empty day 540–600 is accepted, and 570–630 then clashes with it.
        std::vector<TimeBlock> others = current;
        for (const TimeBlock& candidate : dayCandidates) {
            const bool repeats = std::any_of(others.begin(), others.end(), [&](const TimeBlock& other) {
                return other.startMinute == candidate.startMinute && other.endMinute == candidate.endMinute &&
                       other.title == candidate.title;
            });
            // Asked before the overlap, because a block with the same times normally overlaps too
            // and would get the less precise text. The break leaves only this day; the next one is
            // still checked.
            if (repeats) {
                issues.push_back(l10n(u"Diese Tätigkeit ist für dieselbe Zeit bereits vorhanden."));
                break;
            }
            if (std::any_of(others.begin(), others.end(),
                            [&](const TimeBlock& other) { return overlaps(other, candidate); })) {
                issues.push_back(overlapText);
                break;
            }
            others.push_back(candidate);
        }
    }

    // Sorting brings equal texts together, which std::unique needs, as it drops only neighbouring
    // duplicates.
    std::sort(issues.begin(), issues.end(),
              [](const QString& a, const QString& b) { return unicode::codePointLess(a, b); });
    issues.erase(std::unique(issues.begin(), issues.end()), issues.end());
    return issues;
}

// Builds the complete new state in `next`, writes it, and only then assigns it to the store, so a
// failed write leaves the days and settings in memory as they were. Any new step that can fail
// belongs before `setDays`.
bool WorklogStoreAIProposals::applyAIProposals(const std::vector<AIEntryProposal>& proposals,
                                               const WorklogDays& baseline)
{
    WorklogStorePrivate& s = d;
    // An open editor's edit goes in first, so that the checks and the snapshot below include it.
    // It is not part of this booking and stays even if the booking then throws.
    if (s.m_editors->commitActiveEditor())
        s.m_editors->commitActiveEditor()();
    s.flushPersistence();
    // A storage error is read from the banner state, so one left by an earlier save stops the
    // booking just as one from this flush does.
    if (s.m_banners->persistenceErrorMessage())
        throw AIValidationError::message(*s.m_banners->persistenceErrorMessage());
    const std::vector<QString> issues = aiProposalIssues(proposals, baseline);
    if (!issues.empty())
        throw AIValidationError::message(QStringList(issues.begin(), issues.end()).join(u'\n'));

    const std::vector<const AIEntryProposal*> selected = selectedProposals(proposals);
    std::vector<std::pair<Date, TimeBlock>> resolved;
    // Ordered, so `affected.begin()` is the earliest day, which gets selected at the end;
    // `resolved` keeps the order of the selection instead.
    std::set<Date> affected;
    for (const AIEntryProposal* proposal : selected) {
        if (auto r = proposal->resolved(s.m_calendar)) {
            affected.insert(r->first);
            resolved.push_back(std::move(*r));
        }
    }
    if (resolved.empty())
        return false;

    // Has to be taken before `setDays`; the matching `after` snapshots follow it and visit the
    // same days in the same order.
    std::vector<WorklogUndoSnapshot> before;
    for (const Date day : affected)
        before.push_back(s.undoSnapshot(day));

    WorklogSnapshot next = s.snapshot();
    for (const auto& [day, block] : resolved)
        next.days[day].push_back(block);

    // Collects project tags to add to the statistics: a project must be referenced in the title or
    // note, be listed in the proposal's `projectReferenceIDs`, and not be configured yet. One that
    // is only mentioned in the text adds nothing.
    std::set<QString> added;
    for (const AIEntryProposal* proposal : selected) {
        for (const WorklogReference& reference :
             ReferenceCodec::references(QString(proposal->title + u'\n' + proposal->note))) {
            const QString id = reference.id();
            if (reference.kind == ReferenceKind::project && proposal->projectReferenceIDs.contains(id) &&
                !s.m_statisticsConfiguration.projectTagIDs.contains(id))
                added.insert(id);
        }
    }
    if (!added.empty()) {
        StatisticsConfiguration configuration = s.m_statisticsConfiguration;
        configuration.projectTagIDs.insert(added.begin(), added.end());
        next.statisticsConfiguration = std::move(configuration);
    }
    // Both adjustments come before the write, so that storage and memory receive the same days.
    next = next.normalized();
    s.fitEnteredDays(next.days);

    // A demo store, or one with persistence switched off, skips the write and books in memory
    // only.
    if (s.m_saving->persistenceEnabled && !s.m_demo->isDemoMode()) {
        if (!s.m_saving->persistenceWritable)
            throw PersistenceFailure::unavailable(
                l10n(u"Die Vorschläge wurden nicht übernommen, weil die Daten derzeit nicht gespeichert werden können."));
        // Runs before the write, while the storage does not yet hold the new blocks.
        s.saveDailyBackup();
        // A failing write throws here, before anything in memory has changed.
        s.m_saving->persistence->save(next);
        // Reached only once the write has returned, so a state that failed to save is never
        // recorded as saved.
        s.rememberSaved(next);
    }

    s.setDays(next.days);
    s.setStatisticsConfiguration(next.statisticsConfiguration.value_or(StatisticsConfiguration{}));

    std::vector<WorklogUndoSnapshot> after;
    for (const Date day : affected)
        after.push_back(s.undoSnapshot(day));
    // The added tags go along with the day snapshots, because the booking changed the statistics
    // settings as well as the days.
    s.recordUndo(std::move(before), std::move(after), std::move(added));

    s.m_selection->setSelectedDate(*affected.begin());
    s.m_selection->setSelectedBlockID(resolved.front().second.id);
    s.schedulePersistence();
    s.flushPersistence();
    return true;
}

// --- The facet

WorklogStoreAIProposals storeAIProposals(WorklogStore& store)
{
    return WorklogStoreAIProposals(storeData(store));
}

// The facet is built from mutable data even here; returning it as const leaves the caller
// `aiProposalIssues` but not `applyAIProposals`.
const WorklogStoreAIProposals storeAIProposals(const WorklogStore& store)
{
    return WorklogStoreAIProposals(const_cast<WorklogStorePrivate&>(storeData(store)));
}

} // namespace kavel
