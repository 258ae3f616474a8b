/*
 * Decides at each check whether a reminder is due and which one to give. A check first compares
 * day, settings and working window with those it saw last, then passes a row of gates, then moves
 * the due time on and looks for something to report. Missing time is tried before finished
 * calendar copies. Snoozing, resuming and pausing return nothing; they only change the stored
 * times that the next check reads.
 */
#include "domain/features/ReminderEngine.h"

#include "foundation/core/Calendar.h"
#include "domain/timeline/TimelineLogic.h"
#include "foundation/l10n/AppLocalization.h"

#include <algorithm>
#include <limits>

namespace kavel {

namespace {

// Missing time is only worth a reminder once this much of it lies behind now.
constexpr std::int64_t minimumMissingMinutes = 15;

// Stored settings are not range-checked, so interval x 60 saturates instead of overflowing.
double intervalSeconds(std::int64_t intervalMinutes)
{
    std::int64_t seconds = 0;
    if (__builtin_mul_overflow(intervalMinutes, std::int64_t(60), &seconds))
        seconds = intervalMinutes > 0 ? std::numeric_limits<std::int64_t>::max()
                                      : std::numeric_limits<std::int64_t>::min();
    return double(seconds);
}

std::optional<ReminderDecision> missingTimeDecision(Date today, std::int64_t m, const std::vector<OpenSlot>& slots)
{
    std::vector<const OpenSlot*> byStart;
    byStart.reserve(slots.size());
    for (const OpenSlot& slot : slots)
        byStart.push_back(&slot);
    std::stable_sort(byStart.begin(), byStart.end(),
                     [](const OpenSlot* a, const OpenSlot* b) { return a->startMinute < b->startMinute; });

    // The latest-starting stretch with enough time behind now wins, cut off at now.
    for (auto it = byStart.rbegin(); it != byStart.rend(); ++it) {
        // With now at minute 600, a slot starting at 590 has only 10 minutes behind it and is
        // passed over, while an earlier one from 540 to 570 still qualifies with 30.
        const OpenSlot& slot = **it;
        if (!slot.kind.isMissing())
            continue;
        const std::int64_t end = std::min(m, slot.endMinute);
        if (MinuteRange{slot.startMinute, end}.length() >= minimumMissingMinutes) {
            OpenSlot cut = slot;
            cut.endMinute = end;
            return ReminderDecision{today, cut};
        }
    }
    return std::nullopt;
}

std::optional<ReminderDecision> calendarReviewDecision(Date today, std::int64_t m, const std::vector<TimeBlock>& blocks)
{
    // The first finished copy in the order of `blocks` is taken, and the decision carries that one
    // id only.
    for (const TimeBlock& block : blocks) {
        if (block.kind == BlockKind::calendar && block.endMinute <= m)
            return ReminderDecision{today, OpenSlot{block.startMinute, block.endMinute, l10n(u"Termin prüfen"),
                                                    OpenSlotKind::calendarReview({block.id})}};
    }
    return std::nullopt;
}

} // namespace

std::optional<ReminderDecision> ReminderEngine::evaluate(Date now, const ReminderSettings& settings, MinuteRange core,
                                                         const std::vector<OpenSlot>& slots,
                                                         const std::vector<TimeBlock>& blocks, bool busy,
                                                         const Calendar& calendar)
{
    const Date today = calendar.startOfDay(now);
    // Empty optionals compare unequal to any value, so the first check comes through here too.
    // This runs ahead of the gates, so a refused check also records what it saw. A pause is left
    // standing.
    if (observedDay != today || settingsSeen != settings || hoursSeen != core) {
        observedDay = today;
        settingsSeen = settings;
        hoursSeen = core;
        nextDue = now;
    }

    const std::int64_t m = TimelineLogic::minuteOfDay(now, calendar);
    // A refusal leaves nextDue as it is, so a reminder that falls due while busy can come at the
    // first check that passes.
    if (!settings.enabled || !settings.weekdays.contains(calendar.weekday(now)) || pausedDay == today ||
        !core.contains(m) || !nextDue || now < *nextDue || busy)
        return std::nullopt;

    // Counted from now and not from the old due time, so missed intervals don't pile up: due at
    // 10:00, checked at 10:07 with interval 30, next at 10:37.
    nextDue = now.addingSeconds(intervalSeconds(settings.interval));

    if (auto decision = missingTimeDecision(today, m, slots))
        return decision;
    return calendarReviewDecision(today, m, blocks);
}

void ReminderEngine::deferAfterResume(Date now)
{
    nextDue = std::max(nextDue.value_or(now), now.addingSeconds(resumeGraceSeconds));
}

void ReminderEngine::snooze(Date now)
{
    // Overwrites without comparing, so it can also bring the next check forward: with interval 60,
    // a snooze right after a reminder makes it 15 minutes.
    nextDue = now.addingSeconds(snoozeSeconds);
}

void ReminderEngine::pauseToday(Date now, const Calendar& calendar)
{
    pausedDay = calendar.startOfDay(now);
}

} // namespace kavel
