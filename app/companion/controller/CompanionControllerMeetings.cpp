// Meetings and day planning: opening a meeting of today as a running session linked to its
// calendar copy, returning from it, and sessions prepared, edited or filled from the day's log.
#include "companion/controller/CompanionController.h"

#include "calendar/meetings/MeetingAgendaService.h"
#include "calendar/model/CalendarService.h"
#include "foundation/l10n/AppLocalization.h"
#include "store/WorklogStore.h"
#include "store/WorklogStoreActivity.h"
#include "store/WorklogStoreCalendarIntegration.h"
#include "store/WorklogStoreCompanion.h"
#include "store/WorklogStoreDayQueries.h"
#include "store/WorklogStoreSaving.h"

#include <algorithm>

namespace kavel {

namespace {

// Links companion sessions to blocks of the day's log through calendarBaseline, whose id
// linkedTo() compares to keep one block from being opened in two sessions. switchToMeeting() finds
// or creates the calendar copy of an event, stops the live session and starts one for the meeting
// that remembers the earlier title and references; resumePrevious() uses these to start a fresh
// session. prepare() fills a draft that is still to be started, while edit() and fillGap() create
// sessions with fixed times that go straight to review. dayMinute() turns the log's minutes into
// points in time for these three.
bool linkedTo(const CompanionSession& s, const QUuid& blockID)
{
    return s.calendarBaseline && s.calendarBaseline->id == blockID;
}

} // namespace

std::optional<QString> CompanionController::meetingRefusal(const CalendarEventSnapshot& event) const
{
    const QString gone = l10n(u"Der Termin ist nicht mehr verfügbar.");
    if (navigationLocked() || storeActivity(m_store).busy() || !m_meetings.connection()->selectedCalendarIdentifier())
        return gone;
    const Date current = m_clock();
    const QString key = event.agendaIdentifier();
    // The event passed in may be out of date, so it is looked up again in today's list and the
    // conditions below are tested on that copy.
    const std::vector<CalendarEventSnapshot> today = m_meetings.todayEvents();
    const auto found = std::find_if(today.begin(), today.end(),
                                    [&](const CalendarEventSnapshot& e) { return e.agendaIdentifier() == key; });
    if (found == today.end())
        return gone;
    const CalendarEventSnapshot& copy = *found;
    // The same limits as in calendarCandidates(), but measured against a fresh clock reading,
    // since m_now may be as old as the last tick.
    if (copy.isAllDay || copy.isDeclined || copy.isCancelled || copy.isFree || !(copy.endDate.seconds > current.seconds)
        || copy.startDate.secondsSince(current) > candidateLead)
        return gone;
    return std::nullopt;
}

void CompanionController::switchToMeeting(const CalendarEventSnapshot& event)
{
    if (const std::optional<QString> refusal = meetingRefusal(event)) {
        setError(refusal);
        return;
    }
    // The dereference relies on meetingRefusal(), which has just refused the case of no selected
    // calendar.
    const QString calendarID = *m_meetings.connection()->selectedCalendarIdentifier();
    setNow(m_clock());
    // Kept as a full copy, because title and references are still needed after update() has
    // replaced the journal.
    std::optional<CompanionSession> previous;
    if (const CompanionSession* live = active())
        previous = *live;

    const Date day = m_store.calendar().startOfDay(event.startDate);
    // A lambda, because the search runs again after the import below. A block matches only if both
    // calendar and event identifier agree.
    const auto copies = [&] {
        std::vector<TimeBlock> out;
        for (const TimeBlock& b : storeDayQueries(m_store).blocks(day))
            if (b.sourceCalendarIdentifier == calendarID && b.sourceEventIdentifier == event.identifier)
                out.push_back(b);
        return out;
    };
    std::vector<TimeBlock> found = copies();
    if (found.empty()) {
        // The copy stays in the log even when the switch is refused below.
        storeCalendarIntegration(m_store).applyCalendarEvents(m_meetings.todayEvents(), day, calendarID);
        found = copies();
    }
    // Zero matches mean the import brought no copy, two or more that the right one cannot be told;
    // either way the live session keeps running.
    if (found.size() != 1) {
        setError(l10n(u"Öffne den Termin zuerst im Arbeitsjournal, damit seine Kalenderkopie eindeutig zugeordnet ist."));
        return;
    }
    const TimeBlock& copy = found.front();
    const auto& sessions = storeCompanion(m_store).companionJournal().sessions;
    if (std::any_of(sessions.begin(), sessions.end(), [&](const CompanionSession& s) { return linkedTo(s, copy.id); })) {
        setError(l10n(u"Dieser Termin ist bereits im Begleiter geöffnet."));
        return;
    }

    // Every refusal lies above this point, so the previous session is stopped only when the
    // meeting really opens.
    const Date at = m_now;
    if (previous)
        update([at](CompanionSession& s) { s.stop(at); }, previous->id, true);

    CompanionSession meeting;
    meeting.id = QUuid::createUuid();
    meeting.title = copy.title;
    meeting.note = copy.note;
    meeting.calendarBaseline = copy;
    meeting.calendarDay = day;
    meeting.calendarEnd = event.endDate;
    meeting.checkpoint = at;
    meeting.timeZoneIdentifier = storeZoneIdentifier();
    // Without a live session these fields are not filled in, and resumePrevious() does nothing
    // when previousTitle is missing.
    if (previous) {
        meeting.previousTitle = previous->title;
        meeting.previousReferences = previous->references;
    }
    meeting.start(at);
    // Read only after the previous session was stopped: a copy taken earlier would overwrite that
    // stop when it is set.
    CompanionJournal journal = storeCompanion(m_store).companionJournal();
    journal.sessions.push_back(meeting);
    storeCompanion(m_store).setCompanionJournal(std::move(journal));
    setSelectedID(meeting.id);
    setArea(1);
    storeSaving(m_store).flushPersistence();
    // Once opened, the meeting is not offered again, even after its session has ended.
    ignore(event);
}

void CompanionController::resumePrevious()
{
    const CompanionSession* live = active();
    if (navigationLocked() || !live || !live->previousTitle)
        return;
    // Both texts are copied before update() replaces the journal that live was read from.
    const QString title = *live->previousTitle;
    const QString references = live->previousReferences.value_or(QString());
    const Date at = m_clock();
    update([at](CompanionSession& s) { s.stop(at); }, live->id, true);
    // The earlier session is not reopened: its title and references go into a draft, which the
    // next update() starts at the moment the meeting stopped.
    newDraft(title, references);
    update([at](CompanionSession& s) { s.start(at); }, std::nullopt, true);
    setNow(at);
}

void CompanionController::ignore(const CalendarEventSnapshot& event)
{
    m_ignoredEvents.insert(event.agendaIdentifier());
}

std::optional<Date> CompanionController::dayMinute(Date day, std::int64_t minute) const
{
    const Calendar& calendar = m_store.calendar();
    const QDate date = calendar.localDate(day);
    // 1440 is allowed because a block may end at midnight: minute 0 is the start of the day, 1440
    // its end.
    if (!date.isValid() || minute < 0 || minute > 1440)
        return std::nullopt;
    return calendar.date(date, minute);
}

void CompanionController::prepare(const TimeBlock& block, Date day)
{
    if (navigationLocked())
        return;
    for (const CompanionSession& s : storeCompanion(m_store).companionJournal().sessions) {
        if (linkedTo(s, block.id)) {
            // A block that already has a session leads back to it instead of getting a second one.
            select(s.id);
            return;
        }
    }
    newDraft(block.title, QString());
    const std::optional<Date> end = dayMinute(day, block.endMinute);
    // Fills the draft that newDraft() has just selected. The phase is left alone, so the session
    // waits to be started; a missing end is accepted here, unlike in edit().
    update(
        [&](CompanionSession& s) {
            s.note = block.note;
            s.calendarBaseline = block;
            s.calendarDay = day;
            s.calendarEnd = end;
        },
        std::nullopt, false);
}

void CompanionController::edit(const TimeBlock& block, Date day)
{
    if (navigationLocked())
        return;
    for (const CompanionSession& s : storeCompanion(m_store).companionJournal().sessions) {
        if (linkedTo(s, block.id)) {
            select(s.id);
            return;
        }
    }
    const std::optional<Date> start = dayMinute(day, block.startMinute);
    const std::optional<Date> end = dayMinute(day, block.endMinute);
    // A day the calendar cannot place opens nothing rather than a session at a made-up time.
    if (!start || !end)
        return;
    CompanionSession s;
    s.id = QUuid::createUuid();
    s.title = block.title;
    s.note = block.note;
    s.calendarBaseline = block;
    s.calendarDay = day;
    s.checkpoint = m_now;
    s.timeZoneIdentifier = storeZoneIdentifier();
    // The block becomes a single interval, marked as a pause if the block is one.
    s.intervals.push_back({QUuid::createUuid(), *start, *end, block.kind == BlockKind::pause});
    // The times are already known, so the session skips running and goes straight to review.
    s.phase = CompanionPhase::review;
    CompanionJournal journal = storeCompanion(m_store).companionJournal();
    journal.sessions.push_back(s);
    storeCompanion(m_store).setCompanionJournal(std::move(journal));
    select(s.id);
}

void CompanionController::fillGap(std::int64_t start, std::int64_t end, Date day)
{
    if (navigationLocked())
        return;
    const std::optional<Date> from = dayMinute(day, start);
    const std::optional<Date> to = dayMinute(day, end);
    // Checked before newDraft(), so invalid minutes leave no empty draft behind.
    if (!from || !to)
        return;
    newDraft(QString(), QString());
    update(
        [&](CompanionSession& s) {
            // Assigned rather than appended, so the gap is the only interval: start 600 and end
            // 645 give 45 minutes of work, from 10:00 to 10:45 on an ordinary day.
            s.intervals = {CompanionInterval{QUuid::createUuid(), *from, *to, false}};
            s.phase = CompanionPhase::review;
        },
        std::nullopt, false);
}

} // namespace kavel
