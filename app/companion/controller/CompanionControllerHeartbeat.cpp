// The one-second heartbeat and the suspension: they keep the live session trustworthy when time
// passes in ways the user does not see.
#include "companion/controller/CompanionController.h"

#include "companion/controller/CompanionDictation.h"
#include "store/WorklogStoreActivity.h"

#include <cmath>

namespace kavel {

void CompanionController::tick()
{
    if (!m_enabled)
        return;
    setNow(m_clock());
    const double uptime = m_uptime();
    keepDesktopOnScreen();

    setEditingText(m_now.secondsSince(m_lastTypingAt) < typingWindow);

    if (const CompanionSession* live = active()) {
        const double wallGap = m_now.secondsSince(m_previousTick);
        const double uptimeGap = uptime - m_previousUptime;
        // A sleep stops the uptime but not the wall clock; a clock set by hand moves only the
        // wall clock; a stalled main thread moves both; a zone change moves the session's days.
        const bool interrupted = std::abs(wallGap - uptimeGap) > clockJumpTolerance || wallGap > longestTickGap
                                 || currentZoneIdentifier() != live->timeZoneIdentifier;
        if (interrupted)
            update([](CompanionSession& s) { s.recover(); }, live->id, true);
    }

    if (m_now.secondsSince(m_lastCheckpoint) >= checkpointInterval) {
        if (const CompanionSession* live = active()) {
            const Date at = m_now;
            update([at](CompanionSession& s) { s.checkpoint = at; }, live->id, true);
        }
        m_lastCheckpoint = m_now;
    }

    if (m_waitingForDictation && isRecording())
        m_dictation->finish();
    if (m_waitingForDictation && !navigationLocked())
        setWaitingForDictation(false);

    if (m_calendarMode == CompanionCalendarMode::automatic)
        switchAutomatically();

    m_previousTick = m_now;
    m_previousUptime = uptime;
}

void CompanionController::switchAutomatically()
{
    const std::vector<CalendarEventSnapshot> candidates = calendarCandidates();
    if (candidates.size() != 1)
        return;
    const CalendarEventSnapshot& event = candidates.front();
    const CompanionSession* live = active();
    if (navigationLocked() || (isTypingInWindow && isTypingInWindow()))
        return;
    if (!live || live->phase != CompanionPhase::running)
        return;
    // A session that is a meeting itself is never switched away from.
    if (live->calendarBaseline && live->calendarBaseline->isCalendarCopy())
        return;
    if (storeActivity(m_store).busy() || !event.isAvailabilityKnown)
        return;
    if (event.isAllDay || event.isDeclined || event.isCancelled || event.isFree || !(event.endDate.seconds > m_now.seconds))
        return;
    // Only the first tick at or after the start, and only when it follows the previous one
    // closely: after a gap the user has not seen the meeting begin.
    if (!(event.startDate.seconds > m_previousTick.seconds) || event.startDate.seconds > m_now.seconds)
        return;
    if (m_now.secondsSince(m_previousTick) > meetingStartTolerance)
        return;
    switchToMeeting(event);
}

void CompanionController::suspend()
{
    if (const CompanionSession* live = active()) {
        const Date at = m_clock();
        update(
            [at](CompanionSession& s) {
                s.stop(at);
                s.recoveryRequired = true;
            },
            live->id, true);
    }
    if (navigationLocked())
        m_dictation->cancel();
}

} // namespace kavel
