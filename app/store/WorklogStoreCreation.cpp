// Creating entries at a place the store finds: from a quick template, a quick duration, an open
// slot or a recent activity. Each only opens a pending change; nothing is written until the
// user confirms it.
#include "store/WorklogStoreCreation.h"

#include "store/WorklogStoreBanners.h"
#include "store/WorklogStoreEditors.h"
#include "store/WorklogStorePendingChanges.h"
#include "store/WorklogStorePrivate.h"
#include "store/WorklogStoreSelection.h"

#include "domain/models/RecentActivity.h"
#include "domain/timeline/MinuteArithmetic.h"
#include "domain/timeline/TimelineLogic.h"
#include "foundation/l10n/AppLocalization.h"

#include <algorithm>

namespace kavel {

namespace {

// The shortest entry placed in free time, and also the least that must remain of a block on either
// side when an entry is cut out of it.
constexpr std::int64_t minimumEntryMinutes = 10;
constexpr std::int64_t dayEnd = 1440;

bool overlaps(const TimeBlock& block, std::int64_t start, std::int64_t end)
{
    return block.startMinute < end && start < block.endMinute;
}

std::int64_t insideDay(std::int64_t minute)
{
    // 1440 is allowed, since a block may end exactly at the end of the day.
    return std::clamp<std::int64_t>(minute, 0, dayEnd);
}

// Names the range found and its length, followed by the length that was asked for, so the user
// sees what was changed.
QString placementHint(std::int64_t start, std::int64_t end, std::int64_t requested)
{
    return l10n(u"Vorgeschlagen: ") + TimelineLogic::format(start) + u'\u2013' + TimelineLogic::format(end) +
           QStringLiteral(" \u00b7 ") + TimelineLogic::durationLabel(saturating::subtract(end, start)) +
           l10n(u" (gewünscht: ") + TimelineLogic::durationLabel(requested) + u')';
}

} // namespace

// Returns an id only when the open pending change is the one just begun. Callers rely on this and
// dereference pendingChange() right after a successful return.
std::optional<QUuid> WorklogStorePrivate::beginCreatedEntry(const QString& title, std::int64_t start, std::int64_t end)
{
    const std::optional<QUuid> id = m_pendingChanges->beginEntry(title, start, end);
    // When the user kept editing an open draft, the change that is open is not this one.
    if (!id || !m_pendingChanges->pendingChange() || m_pendingChanges->pendingChange()->candidate.id != *id)
        return std::nullopt;
    return id;
}

// Tries up to three ways in order: cutting the entry out of the block it was dropped on, laying it
// parallel to what is there, and planning it into a free place. The first two apply only with
// `anchorToGapStart`. Whatever is chosen opens as a pending change, and no id is returned if none
// could be opened.
std::optional<QUuid> WorklogStorePrivate::createFromTemplate(const QuickTemplate& quickTemplate,
                                                             std::int64_t requestedStart, MinuteRange visibleRange,
                                                             bool anchorToGapStart, [[maybe_unused]] bool focusTitle)
{
    const std::int64_t duration = quickTemplate.duration;
    const std::vector<TimeBlock> day = blocks(m_selection->selectedDate());

    if (anchorToGapStart) {
        // A drop onto occupied time goes where it was dropped: inside one block with room on both
        // sides it is cut out of that block, elsewhere it lies parallel to what is there.
        const std::int64_t start = saturating::snappedToFive(requestedStart);
        const std::int64_t end = saturating::add(start, duration);
        std::vector<TimeBlock> hosts;
        // A host contains the start strictly inside. A block that begins exactly at the drop is no
        // host, but still counts as occupied through the overlap test below.
        std::copy_if(day.begin(), day.end(), std::back_inserter(hosts),
                     [&](const TimeBlock& b) { return b.startMinute < start && start < b.endMinute; });
        if (hosts.size() == 1) {
            const TimeBlock& host = hosts.front();
            // With a host from 540 to 720 and 30 minutes dropped at 600, 60 minutes remain before
            // and 90 after, so it is cut. Dropped at 545 only 5 remain before, so the entry lies
            // parallel from 545 to 575. A second block overlapping the new range rules the cut out
            // too.
            const bool fits =
                saturating::subtract(start, host.startMinute) >= minimumEntryMinutes &&
                saturating::subtract(host.endMinute, end) >= minimumEntryMinutes && duration >= minimumEntryMinutes &&
                std::none_of(day.begin(), day.end(),
                             [&](const TimeBlock& b) { return b.id != host.id && overlaps(b, start, end); });
            if (fits) {
                const std::optional<QUuid> id = beginCreatedEntry(quickTemplate.title, start, end);
                if (id) {
                    PendingChange change = *m_pendingChanges->pendingChange();
                    // The pending change carries the whole host along; the host on the day is not
                    // touched here.
                    change.splitOriginal = host;
                    m_pendingChanges->setPendingChange(std::move(change));
                }
                // Also returned when empty: if the entry could not be opened, no other placement
                // is tried.
                return id;
            }
        }
        const bool occupied = !hosts.empty() || std::any_of(day.begin(), day.end(), [&](const TimeBlock& b) {
            return overlaps(b, start, end);
        });
        // Cut at the end of the day: 30 minutes dropped at 1430 end at 1440.
        if (occupied)
            return beginCreatedEntry(quickTemplate.title, start, std::min(end, dayEnd));
    }

    const std::optional<PlacementPlan> plan =
        TimelineLogic::planPlacement(day, duration, requestedStart, visibleRange, std::nullopt, anchorToGapStart);
    // A place shorter than the minimum counts as no place. The user gets a status message and no
    // pending change is opened.
    if (!plan || saturating::subtract(plan->endMinute, plan->startMinute) < minimumEntryMinutes) {
        m_banners->setStatusMessage(
            l10nMessage(u"Keine passende freie Lücke. Per Doppelklick kannst du einen parallelen Eintrag anlegen."));
        return std::nullopt;
    }
    const std::optional<QUuid> id = beginCreatedEntry(quickTemplate.title, plan->startMinute, plan->endMinute);
    // The hint appears only when the planner moved or shortened the entry, so an entry placed as
    // requested carries none.
    if (id && plan->adjusted) {
        PendingChange change = *m_pendingChanges->pendingChange();
        change.placementHint = placementHint(plan->startMinute, plan->endMinute, duration);
        m_pendingChanges->setPendingChange(std::move(change));
    }
    return id;
}

std::optional<QUuid> WorklogStorePrivate::createQuickDuration(std::int64_t minutes, std::int64_t requestedStart,
                                                              MinuteRange visibleRange)
{
    // A duration is a template with an empty title. It is never anchored, so it always goes
    // through the planner into free time.
    return createFromTemplate(QuickTemplate{QUuid::createUuid(), QString(), minutes}, requestedStart, visibleRange,
                              false, true);
}

std::optional<QUuid> WorklogStorePrivate::createFromRecentActivity(const RecentActivity& activity, Date now)
{
    // Checked before the suggestions are computed; while the store is busy nothing is opened and
    // no message is shown.
    if (busy() || m_dataOperationActive)
        return std::nullopt;
    // The suggestion as it stands now: the block it came from may have changed or gone.
    const std::vector<RecentActivity> suggestions = recentActivities(now, 5);
    const auto found = std::find_if(suggestions.begin(), suggestions.end(),
                                    [&](const RecentActivity& s) { return s.id == activity.id; });
    // Only the id of the passed activity counts. Title, duration and note come from the current
    // suggestion, and one no longer suggested creates nothing.
    if (found == suggestions.end())
        return std::nullopt;

    // Raised to the minimum because createFromTemplate rejects anything shorter: an activity of 4
    // minutes asks for 10.
    const QuickTemplate quickTemplate{QUuid::createUuid(), found->title,
                                      std::max(found->duration, minimumEntryMinutes)};
    const std::optional<QUuid> id =
        createFromTemplate(quickTemplate, defaultRequestedStart(now), visibleRange(now), false, false);
    // A template has no note, so it is added to the candidate once the change is open.
    if (id && m_pendingChanges->pendingChange() && m_pendingChanges->pendingChange()->candidate.id == *id) {
        PendingChange change = *m_pendingChanges->pendingChange();
        change.candidate.note = found->note;
        m_pendingChanges->setPendingChange(std::move(change));
    }
    return id;
}

void WorklogStorePrivate::createFromSlot(const OpenSlot& slot)
{
    // A slot for calendar review stands for existing blocks; their ids go to the review editor and
    // no entry is begun.
    if (slot.kind.isCalendarReview()) {
        m_editors->setReviewIDs(slot.kind.blockIDs);
        return;
    }
    // A short gap still gets a whole entry, unless that would pass the end of the day.
    const std::int64_t end =
        std::max(slot.endMinute, std::min(saturating::add(slot.startMinute, minimumEntryMinutes), dayEnd));
    m_pendingChanges->beginEntry(QString(), slot.startMinute, end);
}

// Today asks for the current minute; another day for the start of its work window, or the general
// core start if it has none.
std::int64_t WorklogStorePrivate::defaultRequestedStart(Date now) const
{
    if (m_calendar.isSameDay(m_selection->selectedDate(), now))
        return TimelineLogic::minuteOfDay(now, m_calendar);
    if (const std::optional<WorkWindow> window = workWindow(m_selection->selectedDate()))
        return window->startMinute;
    return m_coreStartMinute;
}

MinuteRange WorklogStorePrivate::visibleRange(Date now) const
{
    const WorkWindow window =
        workWindow(m_selection->selectedDate()).value_or(WorkWindow{m_coreStartMinute, m_coreEndMinute});
    const std::vector<TimeBlock> day = blocks(m_selection->selectedDate());

    // Starting values that lose every comparison: on a day without blocks they leave the bounds to
    // the work window and the fixed hours.
    std::int64_t earliest = dayEnd;
    std::int64_t latest = 0;
    for (const TimeBlock& block : day) {
        // Rounded outwards to full hours after clamping, so a block from 545 to 610 asks for 540
        // to 660.
        earliest = std::min(earliest, saturating::hourBelow(insideDay(block.startMinute)));
        latest = std::max(latest, saturating::hourAbove(insideDay(block.endMinute)));
    }
    // The window's own bounds are not rounded; the range always covers 08:00 to 18:00.
    MinuteRange range;
    // A window from 510 to 1020 on an empty day gives 480 to 1080, the fixed hours. One starting
    // at 450 moves the lower bound to 450, not to a full hour.
    range.lower = std::min<std::int64_t>(std::max<std::int64_t>(std::min(earliest, window.startMinute), 0), 480);
    range.upper = std::min<std::int64_t>(std::max({latest, window.endMinute, std::int64_t(1080)}), dayEnd);

    // On the current day the running hour is always included: at 19:30 the upper bound is at least
    // 1200. The range only ever grows here.
    if (m_calendar.isSameDay(m_selection->selectedDate(), now)) {
        const std::int64_t hour = saturating::hourBelow(TimelineLogic::minuteOfDay(now, m_calendar));
        range.lower = std::min(range.lower, std::max<std::int64_t>(hour, 0));
        range.upper = std::max(range.upper, std::min(hour + 60, dayEnd));
    }
    return range;
}

// --- The facet

const std::function<Date()>& WorklogStoreCreation::completionNow() const
{
    // May be empty; commitCompanion then takes currentDate() as the time it acknowledges the
    // booking with.
    return d.completionNow;
}

void WorklogStoreCreation::setCompletionNow(std::function<Date()> completionNow)
{
    d.completionNow = std::move(completionNow);
}

std::optional<QUuid> WorklogStoreCreation::createFromTemplate(const QuickTemplate& quickTemplate,
                                                              std::int64_t requestedStart, MinuteRange visibleRange,
                                                              bool anchorToGapStart, bool focusTitle)
{
    return d.createFromTemplate(quickTemplate, requestedStart, visibleRange, anchorToGapStart, focusTitle);
}

std::optional<QUuid> WorklogStoreCreation::createQuickDuration(std::int64_t minutes, std::int64_t requestedStart,
                                                               MinuteRange visibleRange)
{
    return d.createQuickDuration(minutes, requestedStart, visibleRange);
}

std::optional<QUuid> WorklogStoreCreation::createFromRecentActivity(const RecentActivity& activity, Date now)
{
    return d.createFromRecentActivity(activity, now);
}

void WorklogStoreCreation::createFromSlot(const OpenSlot& slot)
{
    d.createFromSlot(slot);
}

std::int64_t WorklogStoreCreation::defaultRequestedStart(Date now) const
{
    return d.defaultRequestedStart(now);
}

MinuteRange WorklogStoreCreation::visibleRange(Date now) const
{
    return d.visibleRange(now);
}

WorklogStoreCreation storeCreation(WorklogStore& store)
{
    return WorklogStoreCreation(storeData(store));
}

const WorklogStoreCreation storeCreation(const WorklogStore& store)
{
    // The cast serves the facet's non-const reference; being returned const, it lets a caller
    // reach only the reading methods.
    return WorklogStoreCreation(const_cast<WorklogStorePrivate&>(storeData(store)));
}

} // namespace kavel
