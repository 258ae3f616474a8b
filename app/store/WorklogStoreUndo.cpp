// The store's own history of actions on the work log. A step remembers the touched days before
// and after; undo and redo put back only the blocks and suppressions the step changed.
#include "store/WorklogStoreUndo.h"

#include "store/WorklogStoreBanners.h"
#include "store/WorklogStoreBulkEntry.h"
#include "store/WorklogStoreEditors.h"
#include "store/WorklogStorePendingChanges.h"
#include "store/WorklogStorePrivate.h"
#include "store/WorklogStoreSelection.h"
#include "store/WorklogStoreSheets.h"
#include "store/WorklogStoreWeekDrafts.h"

#include "domain/models/WorklogBounds.h"
#include "foundation/l10n/AppLocalization.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <iterator>
#include <optional>

namespace kavel {

namespace {

// `blocks` with the blocks that differ between `from` and `to` (matched by id) as `to` has them;
// the others stay as they are.
std::vector<TimeBlock> withChanges(std::vector<TimeBlock> blocks, const std::vector<TimeBlock>& from,
                                   const std::vector<TimeBlock>& to)
{
    // Both maps point into `from` and `to` instead of copying blocks, so neither vector may change
    // while the maps are in use.
    QHash<QUuid, const TimeBlock*> fromBlocks;
    for (const TimeBlock& block : from)
        fromBlocks.insert(block.id, &block);
    QHash<QUuid, const TimeBlock*> toBlocks;
    for (const TimeBlock& block : to)
        toBlocks.insert(block.id, &block);
    QSet<QUuid> changedIDs;
    for (auto it = fromBlocks.cbegin(); it != fromBlocks.cend(); ++it) {
        const TimeBlock* other = toBlocks.value(it.key());
        // A block counts as changed when `to` lacks it or holds it with different content.
        if (!other || !(*other == *it.value()))
            changedIDs.insert(it.key());
    }
    // The first loop cannot see blocks that exist only in `to`, so those are collected here.
    for (auto it = toBlocks.cbegin(); it != toBlocks.cend(); ++it) {
        if (!fromBlocks.contains(it.key()))
            changedIDs.insert(it.key());
    }
    // Changed blocks are taken out first and then appended as `to` has them, so none ends up twice
    // and one deleted since comes back. With `from` {A, B}, `to` {A', C} and `blocks` {A, B, D},
    // the changed ids are A, B and C, and the result is D, A', C. That is no longer block order,
    // so callers sort afterwards.
    std::erase_if(blocks, [&](const TimeBlock& block) { return changedIDs.contains(block.id); });
    for (const TimeBlock& block : to) {
        if (changedIDs.contains(block.id))
            blocks.push_back(block);
    }
    return blocks;
}

// Every block of `days` with a text beyond the bounds: text the log holds stays whole wherever
// an edit takes it, another day or a new piece of a split.
std::vector<TimeBlock> longTextBlocks(const WorklogDays& days)
{
    std::vector<TimeBlock> found;
    for (const auto& [key, blocks] : days)
        std::copy_if(blocks.begin(), blocks.end(), std::back_inserter(found), WorklogBounds::exceeds);
    return found;
}

// What the entered blocks of a day are measured against: `held`, and the day as `days` has it.
std::vector<TimeBlock> measuredAgainst(const WorklogDays& days, Date dayKey, std::vector<TimeBlock> held)
{
    if (const auto stored = days.find(dayKey); stored != days.end())
        held.insert(held.end(), stored->second.begin(), stored->second.end());
    return held;
}

} // namespace

// The snapshot keeps `date` as given, while blocks and suppressions are looked up under the start
// of that day. Whoever uses the snapshot's date as a key has to normalize it again, as
// applyHistory does. A day without an entry yields empty collections.
WorklogUndoSnapshot WorklogStorePrivate::undoSnapshot(Date date) const
{
    const Date key = m_calendar.startOfDay(date);
    WorklogUndoSnapshot s;
    s.date = date;
    // The lookup below goes straight to the held days, so a deferred day has to be brought in
    // first or the snapshot would record it as empty.
    awaitDeferredDay(key);
    if (const auto day = m_days.held().find(key); day != m_days.held().end())
        s.blocks = day->second;
    s.selectedBlockID = m_selection->selectedBlockID();
    if (const auto suppressed = m_calendarSuppressions.find(key); suppressed != m_calendarSuppressions.end())
        s.calendarSuppressions = suppressed->second;
    return s;
}

// Runs before the change, finishAction after it. Until then the new step has the same snapshot on
// both sides, so undoing it would change no blocks. A missing date means the selected day.
void WorklogStorePrivate::registerUndo(std::optional<Date> date)
{
    assign(m_actionFeedback, std::nullopt, Property::actionFeedback);
    // A new action starts from the present state, so steps undone earlier no longer follow from it
    // and are dropped.
    assignAlways(m_redoStack, std::vector<WorklogUndoAction>{}, Property::redoStack);
    const WorklogUndoSnapshot s = undoSnapshot(date.value_or(m_selection->selectedDate()));
    m_undoStack.push_back({QUuid::createUuid(), s, s, {}, {}, {}});
    // Drops the oldest steps from the front and keeps the last undoLimit ones. Usually that is a
    // single step, since one was just added.
    if (m_undoStack.size() > WorklogStoreUndo::undoLimit)
        m_undoStack.erase(m_undoStack.begin(), m_undoStack.end() - std::ptrdiff_t(WorklogStoreUndo::undoLimit));
    notify(Property::undoStack);
}

// Completes the newest step, so it must run before another step is pushed. It takes the day from
// the before-snapshot, not from the selection, because both sides must describe the same day even
// if the action moved the selection.
void WorklogStorePrivate::finishAction()
{
    if (m_undoStack.empty())
        return;
    WorklogUndoAction& step = m_undoStack.back();
    step.after = undoSnapshot(step.before.date);
    notify(Property::undoStack);
}

// For actions that took their own snapshots, possibly over several days; the step is complete at
// once and needs no finishAction. Entries at the same index belong together. Empty or unequally
// long lists record nothing and leave the redo stack as it is.
void WorklogStorePrivate::recordUndo(std::vector<WorklogUndoSnapshot> before, std::vector<WorklogUndoSnapshot> after,
                                     std::set<QString> addedAIProjectIDs)
{
    if (before.empty() || before.size() != after.size())
        return;
    assignAlways(m_redoStack, std::vector<WorklogUndoAction>{}, Property::redoStack);
    assign(m_actionFeedback, std::nullopt, Property::actionFeedback);

    // The earliest day leads; the others follow in ascending order, each after-snapshot staying
    // with its before-snapshot.
    std::vector<std::size_t> order(before.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Indices are sorted instead of snapshots, so one order serves both lists. Days 12, 10, 11
    // give the order 1, 2, 0: the 10th leads, then the 11th and 12th follow. Snapshots with equal
    // dates keep the order they came in.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return before[a].date < before[b].date; });

    WorklogUndoAction step;
    step.id = QUuid::createUuid();
    step.before = std::move(before[order.front()]);
    step.after = std::move(after[order.front()]);
    for (std::size_t i = 1; i < order.size(); ++i) {
        step.additionalBefore.push_back(std::move(before[order[i]]));
        step.additionalAfter.push_back(std::move(after[order[i]]));
    }
    step.addedAIProjectIDs = std::move(addedAIProjectIDs);
    m_undoStack.push_back(std::move(step));
    if (m_undoStack.size() > WorklogStoreUndo::undoLimit)
        m_undoStack.erase(m_undoStack.begin(), m_undoStack.end() - std::ptrdiff_t(WorklogStoreUndo::undoLimit));
    notify(Property::undoStack);
}

// The way in for entered blocks: texts beyond the bounds are fitted before the day is replaced.
// Blocks coming back from history go to restoreDayBlocks directly and skip this step.
void WorklogStorePrivate::storeDayBlocks(Date dayKey, std::vector<TimeBlock> blocks)
{
    awaitDeferredDay(dayKey);
    // The cheap test comes first, because longTextBlocks goes through every held day. Only when a
    // new block exceeds the bounds is the comparison list built.
    if (std::any_of(blocks.begin(), blocks.end(), WorklogBounds::exceeds) &&
        WorklogBounds::fitEnteredTexts(measuredAgainst(m_days.held(), dayKey, longTextBlocks(m_days.held())), blocks))
        announceCutText();
    restoreDayBlocks(dayKey, std::move(blocks));
}

// Replaces the whole day, so `blocks` must be complete: a block left out is gone from the day.
// Sorting here lets callers pass them in any order.
void WorklogStorePrivate::restoreDayBlocks(Date dayKey, std::vector<TimeBlock> blocks)
{
    sortInBlockOrder(blocks);
    awaitDeferredDay(dayKey);
    m_days.replaceDay(dayKey, std::move(blocks));
    notify(Property::days);
}

void WorklogStorePrivate::fitEnteredDays(WorklogDays& days)
{
    // A long text may already be held on another day than the one entered, so all deferred days
    // have to be in before anything is measured.
    awaitDeferredDays();
    std::optional<std::vector<TimeBlock>> held;
    bool cut = false;
    for (auto& [key, blocks] : days) {
        if (std::none_of(blocks.begin(), blocks.end(), WorklogBounds::exceeds))
            continue;
        // Collected at the first day that needs it and reused for the rest; measuredAgainst gets a
        // copy each time, so one day's blocks do not leak into the next.
        if (!held)
            held = longTextBlocks(m_days.held());
        // Uses |= rather than a short-circuiting ||, so later days are still fitted after the
        // first cut. The message then appears once for the whole set.
        cut |= WorklogBounds::fitEnteredTexts(measuredAgainst(m_days.held(), key, *held), blocks);
    }
    if (cut)
        announceCutText();
}

QString WorklogStorePrivate::fitEnteredTitle(const QString& title)
{
    // A title of exactly titleLength passes uncut. QString::size counts UTF-16 units, so a
    // character outside the basic plane, such as most emoji, counts as two.
    if (title.size() <= WorklogBounds::titleLength)
        return title;
    announceCutText();
    return WorklogBounds::cutToLength(title, WorklogBounds::titleLength);
}

void WorklogStorePrivate::announceCutText()
{
    m_banners->setStatusMessage(
        l10nMessage(u"Text gekürzt: Ein Titel fasst bis zu %@ Zeichen, eine Notiz bis zu %@.",
                    {QString::number(WorklogBounds::titleLength), QString::number(WorklogBounds::noteLength)}));
}

// Moves one day from the state `from` to the state `to`. Undo passes the after-snapshot first and
// redo the before-snapshot, so the same code serves both directions.
void WorklogStorePrivate::applyHistory(const WorklogUndoSnapshot& from, const WorklogUndoSnapshot& to)
{
    // A statistics-type section keeps showing the date it showed.
    std::optional<Date> returnDate;
    if (m_appSection != AppSection::timeline && m_appSection != AppSection::weeklyReview)
        returnDate = m_selection->selectedDate();

    // Must come before the selection is set below, because it clears the selected block along with
    // the open editors.
    clearTransientState();
    m_selection->setSelectedDate(to.date);

    // Only the blocks the step changed are replaced; whatever else happened to the day since stays.
    // Every text a step brings back was held by the log: none is cut.
    const Date key = m_calendar.startOfDay(to.date);
    restoreDayBlocks(key, withChanges(blocks(key), from.blocks, to.blocks));

    std::set<CalendarEventReference> suppressed;
    if (const auto current = m_calendarSuppressions.find(key); current != m_calendarSuppressions.end())
        suppressed = current->second;
    // Suppressions follow the same rule as blocks: only the step's own differences are applied.
    // With `from` {A, B}, `to` {B, C} and a current set {A, B, D}, A goes, C comes and D stays,
    // giving {B, C, D}.
    for (const CalendarEventReference& reference : from.calendarSuppressions) {
        if (!to.calendarSuppressions.contains(reference))
            suppressed.erase(reference);
    }
    for (const CalendarEventReference& reference : to.calendarSuppressions) {
        if (!from.calendarSuppressions.contains(reference))
            suppressed.insert(reference);
    }
    // An empty set is stored under the key as well; undoSnapshot reads that the same as no entry.
    m_calendarSuppressions[key] = std::move(suppressed);
    notify(Property::calendarSuppressions);

    m_selection->setSelectedBlockID(to.selectedBlockID);
    // The step's block belongs to the step's day, not to the date shown again here, so no block
    // stays selected. Each call puts the date back, so it also survives a step over several days.
    if (returnDate) {
        m_selection->setSelectedDate(*returnDate);
        m_selection->setSelectedBlockID(std::nullopt);
    }
    schedulePersistence();
}

// Adds what a read changed on a day to the after-snapshot of the reset step waiting for it. If the
// read brought in block B, undoing the reset then takes B away too, unless the before-snapshot
// holds it.
void WorklogStorePrivate::takeReadIntoResetStep(Date dayKey, const std::vector<TimeBlock>& before,
                                                const std::vector<TimeBlock>& after)
{
    if (!m_resetAwaitingRead)
        return;
    const auto step = std::find_if(m_undoStack.begin(), m_undoStack.end(),
                                   [this](const WorklogUndoAction& a) { return a.id == *m_resetAwaitingRead; });
    // Undone, or dropped off the stack: the read is no part of any step.
    if (step == m_undoStack.end()) {
        m_resetAwaitingRead.reset();
        return;
    }
    // A read of another day leaves the step waiting. Only the step's leading day is compared, not
    // its additional ones.
    if (m_calendar.startOfDay(step->after.date) != dayKey)
        return;
    m_resetAwaitingRead.reset();
    std::vector<TimeBlock> blocksAfter = withChanges(step->after.blocks, before, after);
    sortInBlockOrder(blocksAfter);
    step->after.blocks = std::move(blocksAfter);
    notify(Property::undoStack);
}

void WorklogStorePrivate::undoLastTimeChange()
{
    if (m_bulkEntry->bulkEntryDraft() || m_sheets->quickCapturePresented() || m_sheets->aiEntriesPresented())
        return;
    // The first undo only ends the entry being edited.
    if (m_pendingChanges->pendingChange()) {
        m_pendingChanges->setPendingChange(std::nullopt);
        m_editors->setTitleFocusRequestID(std::nullopt);
        m_weekDrafts->setWeekConfirmationDraft(nullptr);
        return;
    }
    // Committed before the stack is looked at, so a step recorded by the commit is on top and is
    // the one undone.
    if (m_editors->commitActiveEditor())
        m_editors->commitActiveEditor()();
    if (m_undoStack.empty())
        return;
    WorklogUndoAction step = std::move(m_undoStack.back());
    m_undoStack.pop_back();
    notify(Property::undoStack);
    assign(m_actionFeedback, std::nullopt, Property::actionFeedback);

    for (std::size_t i = 0; i < step.additionalAfter.size() && i < step.additionalBefore.size(); ++i)
        applyHistory(step.additionalAfter[i], step.additionalBefore[i]);
    // Last, so that the step's first day ends up selected.
    applyHistory(step.after, step.before);

    if (!step.addedAIProjectIDs.empty()) {
        // Starts from the current configuration and takes out only the ids the step added, so
        // other statistics settings changed since then remain.
        StatisticsConfiguration configuration = m_statisticsConfiguration;
        for (const QString& id : step.addedAIProjectIDs)
            configuration.projectTagIDs.erase(id);
        setStatisticsConfiguration(std::move(configuration));
    }
    schedulePersistence();
    // The step is moved away only here, after its snapshots and project ids have been read for the
    // last time.
    m_redoStack.push_back(std::move(step));
    notify(Property::redoStack);
}

void WorklogStorePrivate::redoLastChange()
{
    // Unlike undo, redo never cancels a pending change.
    if (m_pendingChanges->pendingChange() || m_bulkEntry->bulkEntryDraft() || m_sheets->quickCapturePresented() ||
        m_sheets->aiEntriesPresented())
        return;
    // A commit that records a step through registerUndo or recordUndo empties the redo stack, and
    // the check below then ends the redo.
    if (m_editors->commitActiveEditor())
        m_editors->commitActiveEditor()();
    if (m_redoStack.empty())
        return;
    WorklogUndoAction step = std::move(m_redoStack.back());
    m_redoStack.pop_back();
    notify(Property::redoStack);
    assign(m_actionFeedback, std::nullopt, Property::actionFeedback);

    for (std::size_t i = 0; i < step.additionalBefore.size() && i < step.additionalAfter.size(); ++i)
        applyHistory(step.additionalBefore[i], step.additionalAfter[i]);
    // As in undo, the leading day comes last so that it ends up selected.
    applyHistory(step.before, step.after);

    if (!step.addedAIProjectIDs.empty()) {
        StatisticsConfiguration configuration = m_statisticsConfiguration;
        configuration.projectTagIDs.insert(step.addedAIProjectIDs.begin(), step.addedAIProjectIDs.end());
        setStatisticsConfiguration(std::move(configuration));
    }
    schedulePersistence();
    // Pushed directly and not through registerUndo, which would clear the steps still left to
    // redo.
    m_undoStack.push_back(std::move(step));
    notify(Property::undoStack);
}

// --- The facet

const std::optional<WorklogActionFeedback>& WorklogStoreUndo::actionFeedback() const
{
    return d.actionFeedback();
}

const std::optional<EntryCompletion>& WorklogStoreUndo::entryCompletion() const
{
    return d.entryCompletion();
}

void WorklogStoreUndo::undoLastTimeChange()
{
    d.undoLastTimeChange();
}

void WorklogStoreUndo::redoLastChange()
{
    d.redoLastChange();
}

bool WorklogStoreUndo::canUndoFeedback() const
{
    return d.canUndoFeedback();
}

void WorklogStoreUndo::undoFeedback(const QUuid& id)
{
    d.undoFeedback(id);
}

void WorklogStoreUndo::dismissActionFeedback(const QUuid& id)
{
    d.dismissActionFeedback(id);
}

void WorklogStoreUndo::dismissEntryCompletion(const QUuid& id)
{
    d.dismissEntryCompletion(id);
}

WorklogStoreUndo storeUndo(WorklogStore& store)
{
    return WorklogStoreUndo(storeData(store));
}

const WorklogStoreUndo storeUndo(const WorklogStore& store)
{
    // The facet stores a mutable reference, hence the cast; the const return value keeps
    // undoLastTimeChange and the other changing calls out of reach.
    return WorklogStoreUndo(const_cast<WorklogStorePrivate&>(storeData(store)));
}

} // namespace kavel
