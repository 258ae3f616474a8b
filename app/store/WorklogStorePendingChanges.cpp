// Pending changes: every change of a block made by hand is proposed first and enters the day
// only through its confirmation, which validates it, trims or splits what it overlaps, records
// one undo step and saves at once.
#include "store/WorklogStorePendingChanges.h"

#include "store/WorklogStoreBanners.h"
#include "store/WorklogStoreEditors.h"
#include "store/WorklogStorePrivate.h"
#include "store/WorklogStoreSelection.h"
#include "store/WorklogStoreWeekDrafts.h"

#include "domain/features/OverlapAdjustment.h"
#include "domain/timeline/MinuteArithmetic.h"
#include "domain/timeline/TimelineLogic.h"
#include "foundation/core/Unicode.h"
#include "foundation/l10n/AppLocalization.h"

#include <algorithm>

namespace kavel {

using Property = WorklogStoreProperty;

namespace {

// Applies to new entries and to both remainders of a split.
constexpr std::int64_t minimumEntryMinutes = 10;

// A new entry needs 10 minutes; an existing block already shorter may keep its own length. A
// reversed original counts as length 0, so that a reversed candidate never passes.
std::int64_t minimumLength(const std::optional<TimeBlock>& original)
{
    if (!original)
        return minimumEntryMinutes;
    // A stored block of 6 minutes may stay at 6 but not shrink to 5; one of 45 may shrink to 10.
    return std::clamp<std::int64_t>(original->lengthMinutes(), 0, minimumEntryMinutes);
}

// Strict: blocks that only touch do not overlap.
bool overlap(const TimeBlock& a, const TimeBlock& b)
{
    // 540 to 600 and 600 to 660 only touch: 600 < 600 is false.
    return a.startMinute < b.endMinute && b.startMinute < a.endMinute;
}

// The order of the checks decides mixed changes. 540 to 600 becoming 550 to 600 changes start and
// length and counts as resized; becoming 570 to 630 it keeps its length and counts as moved. What
// is left, such as a new title, is an update.
WorklogActionFeedback::Kind feedbackKind(const std::optional<TimeBlock>& original, const TimeBlock& written)
{
    if (!original)
        return WorklogActionFeedback::Kind::added;
    if (written.lengthMinutes() != original->lengthMinutes())
        return WorklogActionFeedback::Kind::resized;
    if (written.startMinute != original->startMinute)
        return WorklogActionFeedback::Kind::moved;
    return WorklogActionFeedback::Kind::updated;
}

} // namespace

// Returns the id of the proposed block, or nothing when the week draft was not resolved. The times
// are taken unchecked; confirmPendingChange validates them.
std::optional<QUuid> WorklogStorePendingChanges::beginEntry(const QString& title, std::int64_t start, std::int64_t end)
{
    WorklogStorePrivate& s = m_store;
    if (!s.m_weekDrafts->resolveWeekDraft())
        return std::nullopt;
    s.assign(s.m_actionFeedback, std::nullopt, Property::actionFeedback);
    s.assign(s.m_entryCompletion, std::nullopt, Property::entryCompletion);
    // Committed before the editor state below is cleared, or the editor's last input would be
    // lost.
    if (s.m_editors->commitActiveEditor())
        s.m_editors->commitActiveEditor()();
    s.m_editors->setEditingBlockID(std::nullopt);
    // Whatever draft is left after the resolution is unchanged; it closes with its editor.
    s.m_editors->setExpandedBlockID(std::nullopt);
    s.m_editors->setExpandedDraft(nullptr);

    TimeBlock candidate;
    // The id exists before the block is stored, so that the title focus can refer to it now and
    // the confirmed block keeps it.
    candidate.id = QUuid::createUuid();
    candidate.title = title;
    candidate.startMinute = start;
    candidate.endMinute = end;
    // Provisional: the confirmation turns it into a plan when the entry has not begun yet.
    candidate.kind = BlockKind::logged;
    // The day is fixed here, and the confirmation writes to it. The missing original marks the
    // entry as new, which also demands the full 10 minutes.
    setPendingChange(PendingChange{s.m_selection->selectedDate(), std::nullopt, candidate, std::nullopt, std::nullopt});
    s.m_editors->setTitleFocusRequestID(candidate.id);
    return candidate.id;
}

bool WorklogStorePrivate::mayReplaceEditingState()
{
    // The resolution asks about an open change too; saved or discarded, it is gone afterwards.
    return m_weekDrafts->resolveWeekDraft() && !m_pendingChanges->pendingChange();
}

void WorklogStorePendingChanges::requestTimeChange(const TimeBlock& block)
{
    WorklogStorePrivate& s = m_store;
    if (!s.mayReplaceEditingState())
        return;
    s.proposeTimeChange(block);
}

void WorklogStorePrivate::proposeTimeChange(const TimeBlock& block)
{
    const std::vector<TimeBlock> day = blocks(m_selection->selectedDate());
    const auto stored = std::find_if(day.begin(), day.end(), [&](const TimeBlock& b) { return b.id == block.id; });
    // A block no longer stored, or one dropped where it was, makes no proposal and so no undo
    // step.
    if (stored == day.end() || *stored == block)
        return;
    if (block.startMinute < 0 || block.endMinute > 1440 || block.lengthMinutes() < minimumLength(*stored))
        return;
    // Set before the two calls below: conflicts() takes its day from the pending change, and
    // confirmPendingChange does nothing without one.
    m_pendingChanges->setPendingChange(
        PendingChange{m_selection->selectedDate(), *stored, block, std::nullopt, std::nullopt});
    // Without an overlap nothing needs deciding, so the change is confirmed at once. Otherwise it
    // stays pending.
    if (m_pendingChanges->conflicts(block).empty())
        m_pendingChanges->confirmPendingChange(false, false);
}

std::vector<MoveOverlap> WorklogStorePendingChanges::conflicts(const TimeBlock& candidate) const
{
    const WorklogStorePrivate& s = m_store;
    // The day of an open change wins over the selected one.
    const Date day = m_pendingChange ? m_pendingChange->day : s.m_selection->selectedDate();
    std::vector<MoveOverlap> result;
    for (const TimeBlock& block : s.blocks(day)) {
        // Skipping its own id keeps a moved block from conflicting with the place it is leaving.
        if (block.id == candidate.id || !overlap(block, candidate))
            continue;
        // The shared minutes: a candidate of 540 to 600 against a block of 570 to 660 gives 600 -
        // 570 = 30.
        const std::int64_t minutes = saturating::subtract(std::min(candidate.endMinute, block.endMinute),
                                                          std::max(candidate.startMinute, block.startMinute));
        result.push_back(MoveOverlap{block.id, block.title, block.startMinute, block.endMinute, minutes});
    }
    return result;
}

bool WorklogStorePendingChanges::splitIsValid(const TimeBlock& candidate, const TimeBlock& original, Date date) const
{
    const WorklogStorePrivate& s = m_store;
    // In a host of 540 to 660, a candidate of 570 to 600 leaves 30 and 60 minutes and passes.
    // Starting at 545 it would leave 5 in front and fail.
    if (saturating::subtract(candidate.startMinute, original.startMinute) < minimumEntryMinutes ||
        saturating::subtract(original.endMinute, candidate.endMinute) < minimumEntryMinutes ||
        candidate.lengthMinutes() < minimumEntryMinutes)
        return false;
    const std::vector<TimeBlock> day = s.blocks(date);
    // The host is exempt because the candidate lies inside it by design; an overlap with another
    // block rules the split out.
    return std::none_of(day.begin(), day.end(), [&](const TimeBlock& block) {
        return block.id != original.id && block.id != candidate.id && overlap(block, candidate);
    });
}

void WorklogStorePrivate::suppressCalendarEvent(Date dayKey, const TimeBlock& copy)
{
    // Both identifiers must be present, as they are read without a check; the caller asks
    // isCalendarCopy() first.
    m_calendarSuppressions[dayKey].insert(
        CalendarEventReference{*copy.sourceCalendarIdentifier, *copy.sourceEventIdentifier});
    notify(Property::calendarSuppressions);
}

void WorklogStorePendingChanges::confirmPendingChange([[maybe_unused]] bool adjustPrevious, bool adjustAll)
{
    WorklogStorePrivate& s = m_store;
    if (!m_pendingChange)
        return;
    // A copy, because the pending change is cleared below while its original and day are still
    // needed afterwards.
    const PendingChange change = *m_pendingChange;
    const TimeBlock& candidate = change.candidate;
    // An invalid entry stays open without a message: the editor shows its own validation.
    if (candidate.startMinute < 0 || candidate.endMinute > 1440 ||
        candidate.lengthMinutes() < minimumLength(change.original) || unicode::isBlank(candidate.title))
        return;

    const Date dayKey = s.m_calendar.startOfDay(change.day);
    // Adjusting all overlaps takes precedence over a proposed split.
    const bool splits = !adjustAll && change.splitOriginal;
    if (splits) {
        // The host must still be stored as it was proposed; cutting a changed one could lose its edits.
        const std::vector<TimeBlock> day = s.blocks(dayKey);
        // Compares the whole block, not just its id, so that any edit since the proposal counts.
        const bool hostUnchanged = std::find(day.begin(), day.end(), *change.splitOriginal) != day.end();
        if (!hostUnchanged || !splitIsValid(candidate, *change.splitOriginal, dayKey)) {
            s.m_banners->setStatusMessage(
                l10nMessage(u"Aufteilung nicht möglich: Beide Reststücke brauchen mindestens 10 Minuten und der "
                            u"neue Eintrag darf keinen weiteren Termin überschneiden."));
            // The change stays pending, so the user can correct it.
            return;
        }
    }

    // Read once, so that the choice between plan and log and the later acknowledgement rest on the
    // same moment.
    const Date now = s.completionNow();
    // Must be read before the write, since the new entry may fill the last open slot.
    const bool hadOpenItems = !s.openSlots(dayKey, now).empty();
    // After the last refusal and before the first change: a refused confirmation leaves no undo
    // step.
    s.registerUndo(dayKey);

    std::vector<TimeBlock> day = s.blocks(dayKey);
    TimeBlock written = candidate;
    // A title the entry already had is written back as it is: a change of its times must not
    // rewrite it, nor cut a stored long one.
    if (!change.original || candidate.title != change.original->title)
        written.title = unicode::trimmed(candidate.title);

    // A new entry that has not begun yet is a plan; one starting in the current minute too.
    if (change.isNew() && written.kind == BlockKind::logged) {
        const Date today = s.m_calendar.startOfDay(now);
        // With the current minute at 600, a start at 600 today becomes a plan and one at 599 stays
        // logged. On an earlier day it stays logged too.
        if (dayKey > today || (dayKey == today && written.startMinute >= TimelineLogic::minuteOfDay(now, s.m_calendar)))
            written.kind = BlockKind::planned;
    }

    if (adjustAll) {
        // The plan is computed once, before the loop starts to change the list.
        for (const OverlapAdjustment& adjustment : OverlapAdjustment::plan(day, written)) {
            const TimeBlock& original = adjustment.original;
            std::erase_if(day, [&](const TimeBlock& b) { return b.id == original.id; });
            if (adjustment.remaining.empty()) {
                // Nothing is left of the block. If it came from a calendar, its event is recorded
                // as suppressed for this day.
                if (original.isCalendarCopy())
                    s.suppressCalendarEvent(dayKey, original);
                continue;
            }
            for (std::size_t i = 0; i < adjustment.remaining.size(); ++i) {
                TimeBlock piece = original;
                // The first piece keeps the block's id; further pieces need their own, or two
                // blocks would share one.
                if (i > 0)
                    piece.id = QUuid::createUuid();
                piece.startMinute = adjustment.remaining[i].lower;
                piece.endMinute = adjustment.remaining[i].upper;
                // With other times the piece no longer mirrors its event.
                piece.detachCalendarCopy();
                day.push_back(std::move(piece));
            }
        }
    } else if (splits) {
        // A host of 540 to 660 around an entry of 570 to 600 becomes 540 to 570 under the old id
        // and 600 to 660 under a new one.
        const TimeBlock& host = *change.splitOriginal;
        TimeBlock first = host;
        first.endMinute = written.startMinute;
        first.detachCalendarCopy();
        TimeBlock second = host;
        second.id = QUuid::createUuid();
        second.startMinute = written.endMinute;
        second.detachCalendarCopy();
        // The host goes before the pieces are added: the first shares its id and would be erased
        // with it.
        std::erase_if(day, [&](const TimeBlock& b) { return b.id == host.id; });
        day.push_back(std::move(first));
        day.push_back(std::move(second));
    }

    // An edited calendar copy no longer follows its event.
    if (change.original)
        written.detachCalendarCopy();
    // Takes out the stored version of an edited block, which would otherwise appear twice. For a
    // new entry nothing matches.
    std::erase_if(day, [&](const TimeBlock& b) { return b.id == written.id; });
    day.push_back(written);
    s.storeDayBlocks(dayKey, std::move(day));

    s.m_selection->setSelectedBlockID(written.id);
    setPendingChange(std::nullopt);
    s.m_editors->setTitleFocusRequestID(std::nullopt);
    s.m_weekDrafts->setWeekConfirmationDraft(nullptr);
    s.finishAction();
    s.schedulePersistence();
    // Flushed straight after scheduling, so that the confirmed change is saved at once.
    s.flushPersistence();
    // Only a new entry on the day being shown is acknowledged; edits and entries on another day
    // are not.
    if (change.isNew() && dayKey == s.m_calendar.startOfDay(s.m_selection->selectedDate()))
        s.acknowledgeEntry(hadOpenItems, now);
    // Compares with the block as written, not as first proposed.
    s.showActionFeedback(feedbackKind(change.original, written));
}

// Needs no undo: a proposal does not touch the day's blocks before its confirmation.
void WorklogStorePendingChanges::cancelPendingChange()
{
    WorklogStorePrivate& s = m_store;
    setPendingChange(std::nullopt);
    s.m_editors->setTitleFocusRequestID(std::nullopt);
    s.m_weekDrafts->setWeekConfirmationDraft(nullptr);
}

void WorklogStorePendingChanges::setPendingChange(std::optional<PendingChange> change)
{
    m_store.assign(m_pendingChange, std::move(change), Property::pendingChange);
}

WorklogStorePendingChanges& storePendingChanges(WorklogStore& store)
{
    return *storeData(store).m_pendingChanges;
}

const WorklogStorePendingChanges& storePendingChanges(const WorklogStore& store)
{
    return *storeData(store).m_pendingChanges;
}

} // namespace kavel
