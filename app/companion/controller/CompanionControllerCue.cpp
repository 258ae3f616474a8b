// What the companion says without being asked, and which of today's meetings it may offer.
#include "companion/controller/CompanionController.h"

#include "calendar/meetings/MeetingAgendaService.h"
#include "calendar/model/CalendarService.h"
#include "companion/controller/CompanionDictation.h"
#include "companion/model/CompanionNavigation.h"
#include "store/WorklogStoreBanners.h"

namespace kavel {

// Works out from the current state which cue the companion shows and which meetings it may offer,
// without changing the controller. cue() is a ladder in which the first matching condition wins:
// dictation, then errors, a recent success, the phase of the selected session, and last the
// prompts. calendarCandidates() feeds the calendar prompt here and the automatic switch in the
// heartbeat, so a stricter filter affects both. navigationLocked() also guards the session
// commands; without a dictation object nothing is locked.
bool CompanionController::navigationLocked() const
{
    if (!m_dictation)
        return false;
    return CompanionNavigation::navigationLocked(m_dictation->phase(), m_dictation->activeTarget());
}

bool CompanionController::isRecording() const
{
    return m_dictation && m_dictation->phase() == CompanionDictation::Phase::recording;
}

CompanionCue CompanionController::cue() const
{
    // Tested before the lock, because a recording that also locks navigation would otherwise show
    // as thinking.
    if (isRecording())
        return CompanionCue::listening;
    if (navigationLocked())
        return CompanionCue::thinking;
    if (m_error || storeBanners(m_store).persistenceErrorMessage() || (m_dictation && m_dictation->hasError()))
        return CompanionCue::attention;
    if (m_successUntil && m_now.seconds < m_successUntil->seconds)
        return CompanionCue::celebrating;
    const CompanionSession* selected = session();
    if (!selected)
        return CompanionCue::welcome;
    if (selected->phase == CompanionPhase::paused)
        return CompanionCue::resting;
    if (selected->phase == CompanionPhase::review)
        return CompanionCue::review;

    // Paused and review have returned above, so the session is either ready or running from here
    // on.
    const bool running = selected->phase == CompanionPhase::running;
    // While the user types, has prompts switched off or is within the quiet time, only the neutral
    // cues are given and the questions below are skipped.
    if (m_editingText || !m_gentlePrompts || (m_quietUntil && m_now.seconds < m_quietUntil->seconds))
        return running ? CompanionCue::working : CompanionCue::welcome;
    if (selected->title.trimmed().isEmpty())
        return CompanionCue::askTitle;
    if (!calendarCandidates().empty())
        return CompanionCue::calendar;
    if (!running)
        return CompanionCue::welcome;

    // The wait for a work point counts from the last typing in the note or, failing that, from the
    // start of the newest work interval. With work from 9:00, a pause at 10:00 and work again from
    // 10:15, it counts from 10:15.
    std::optional<Date> lastPoint;
    if (const auto found = m_lastPointAt.find(selected->id); found != m_lastPointAt.end())
        lastPoint = found->second;
    for (auto i = selected->intervals.rbegin(); !lastPoint && i != selected->intervals.rend(); ++i)
        if (!i->isPause)
            lastPoint = i->start;
    if (!lastPoint)
        return CompanionCue::working;
    return m_now.secondsSince(*lastPoint) >= workPointInterval ? CompanionCue::askPoint : CompanionCue::working;
}

std::vector<CalendarEventSnapshot> CompanionController::calendarCandidates() const
{
    const CalendarService& connection = *m_meetings.connection();
    if (m_calendarMode == CompanionCalendarMode::off || m_meetings.isStale()
        || connection.accessState() != CalendarAccessState::fullAccess || !connection.selectedCalendarIdentifier())
        return {};

    std::optional<QString> linkedEvent;
    if (const CompanionSession* live = active(); live && live->calendarBaseline)
        linkedEvent = live->calendarBaseline->sourceEventIdentifier;

    std::vector<CalendarEventSnapshot> out;
    for (CalendarEventSnapshot& event : m_meetings.todayEvents()) {
        if (event.isAllDay || event.isDeclined || event.isCancelled || event.isFree)
            continue;
        // A meeting already under way passes, as its start lies a negative number of seconds
        // ahead: at 10:00, one from 9:30 to 10:30 gives -1800. One ending exactly at 10:00 is out.
        if (!(event.endDate.seconds > m_now.seconds) || event.startDate.secondsSince(m_now) > candidateLead)
            continue;
        if (linkedEvent && *linkedEvent == event.identifier)
            continue;
        if (m_ignoredEvents.contains(event.agendaIdentifier()))
            continue;
        out.push_back(std::move(event));
    }
    return out;
}

} // namespace kavel
