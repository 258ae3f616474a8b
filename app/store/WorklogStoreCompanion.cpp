// Booking a reviewed companion session into the work log: all checks and the storage write come
// before the first change in memory; the booking is one undo step over every day it touches.
// And the weak link to the companion working on the store.
#include "store/WorklogStoreCompanion.h"

#include "store/WorklogStoreBanners.h"
#include "store/WorklogStoreDemo.h"
#include "store/WorklogStoreEditors.h"
#include "store/WorklogStorePrivate.h"

#include "store/CompanionLink.h"

#include "companion/model/CompanionError.h"
#include "companion/model/CompanionLogic.h"
#include "foundation/core/TimeZoneIdentifier.h"
#include "persistence/BackupError.h"
#include "persistence/WorklogPersistence.h"
#include "store/WorklogStoreSavingState.h"

#include <QTimeZone>

#include <algorithm>

namespace kavel {

namespace {

// The store's key of the calendar day that `day` starts in the session's zone, as the time-zone
// change moves days: a session recorded in another zone lands on the same calendar date.
Date storeDayKey(Date day, const Calendar& session, const Calendar& store)
{
    // The way through the calendar date matters. Midnight of 5 March in Tokyo is still 4 March in
    // Berlin, so taking the store's start of day from the instant itself would book on the 4th;
    // the date gives the 5th.
    const QDate date = session.localDate(day);
    const std::optional<Date> first = date.isValid() ? store.firstInstant(date) : std::nullopt;
    if (!first)
        throw CompanionError(CompanionError::Case::invalid);
    return store.startOfDay(*first);
}

bool overlaps(const TimeBlock& a, const TimeBlock& b)
{
    // Blocks that only touch do not overlap: 540 to 600 and 600 to 660 may stand side by side.
    return a.startMinute < b.endMinute && b.startMinute < a.endMinute;
}

} // namespace

CompanionLink* WorklogStorePrivate::companionController() const
{
    return m_companionController.data();
}

void WorklogStorePrivate::setCompanionController(CompanionLink* companion)
{
    // Setting the same companion again neither reconnects nor notifies.
    if (m_companionController == companion)
        return;
    // The old connection goes first; otherwise the later destruction of a replaced companion would
    // still notify here.
    QObject::disconnect(m_companionGone);
    m_companionController = companion;
    // A companion destroyed without unhooking itself still leaves its readers told.
    if (companion)
        m_companionGone = QObject::connect(companion, &QObject::destroyed, object(),
                                           [this] { notify(Property::companionController); });
    notify(Property::companionController);
}

// Everything is prepared on a snapshot, saved, and only then taken into memory, so a conflict or a
// failed save leaves days and journal as they were. An unknown id gives false, while every other
// obstacle throws.
bool WorklogStorePrivate::commitCompanion(const QUuid& id)
{
    const auto found = std::find_if(m_companionJournal.sessions.begin(), m_companionJournal.sessions.end(),
                                    [&](const CompanionSession& s) { return s.id == id; });
    if (found == m_companionJournal.sessions.end())
        return false;
    // A copy, because the steps below may change the journal and would leave the iterator without
    // its element.
    const CompanionSession session = *found;
    if (busy() || m_dataOperationActive)
        throw CompanionError(CompanionError::Case::busy);

    // Text still open in an editor belongs to the day, so it is committed before the day is
    // compared and checked for conflicts.
    if (m_editors->commitActiveEditor())
        m_editors->commitActiveEditor()();
    // Earlier pending changes are written first, and an error message standing after that stops
    // the booking.
    flushPersistence();
    if (m_banners->persistenceErrorMessage())
        throw PersistenceFailure::unavailable(*m_banners->persistenceErrorMessage());

    std::vector<CompanionBooking> bookings = CompanionLogic::bookings(session);
    // A zone name that cannot be resolved counts as UTC.
    const Calendar sessionCalendar(timeZoneNamed(session.timeZoneIdentifier).value_or(QTimeZone::utc()));
    for (CompanionBooking& booking : bookings)
        booking.day = storeDayKey(booking.day, sessionCalendar, m_calendar);
    std::optional<Date> calendarDay;
    if (session.calendarDay)
        calendarDay = storeDayKey(*session.calendarDay, sessionCalendar, m_calendar);

    if (session.calendarBaseline && calendarDay) {
        // The copy the session started from must still be on its day and compare equal; if it was
        // edited, moved or removed since, the booking stops before anything is written.
        const std::optional<TimeBlock> current = findBlock(blocks(*calendarDay), session.calendarBaseline->id);
        if (!current || !(*current == *session.calendarBaseline))
            throw CompanionError(CompanionError::Case::changedCalendar);
    }

    WorklogSnapshot next = snapshot();
    // The booking replaces the calendar copy it started from.
    if (session.calendarBaseline && calendarDay) {
        // Removed before the overlap check, since a booking over the same time would otherwise
        // conflict with the very copy it replaces.
        if (const auto day = next.days.find(*calendarDay); day != next.days.end())
            std::erase_if(day->second, [&](const TimeBlock& b) { return b.id == session.calendarBaseline->id; });
    }
    std::set<Date> affected;
    for (const CompanionBooking& booking : bookings) {
        // A booking without length is skipped and does not mark its day as affected.
        if (booking.block.endMinute <= booking.block.startMinute)
            continue;
        std::vector<TimeBlock>& day = next.days[booking.day];
        // Marked before the pause check, so a session whose only booking is a pause already on the
        // day still counts as booked instead of ending as invalid.
        affected.insert(booking.day);
        // Only a pause with exactly the same times is passed over. With 720 to 750 on the day, a
        // booked pause of 720 to 745 goes on to the overlap check and ends as a conflict.
        const bool samePause = booking.block.kind == BlockKind::pause &&
                               std::any_of(day.begin(), day.end(), [&](const TimeBlock& b) {
                                   return b.kind == BlockKind::pause && b.startMinute == booking.block.startMinute &&
                                          b.endMinute == booking.block.endMinute;
                               });
        if (samePause)
            continue;
        // Booking ids are derived from the session: the same id on the day means it is booked already.
        const bool taken = std::any_of(day.begin(), day.end(), [&](const TimeBlock& b) {
            return b.id == booking.block.id || overlaps(b, booking.block);
        });
        if (taken)
            throw CompanionError(CompanionError::Case::conflict);
        day.push_back(booking.block);
    }
    if (next.companionJournal) {
        // The session leaves the journal in the same snapshot that gains its blocks, so one save
        // covers both. An emptied journal is stored as none.
        std::erase_if(next.companionJournal->sessions, [&](const CompanionSession& s) { return s.id == id; });
        if (next.companionJournal->sessions.empty())
            next.companionJournal.reset();
    }
    // The day that lost its calendar copy belongs to the undo step even if no block was booked on
    // it.
    if (calendarDay)
        affected.insert(*calendarDay);
    if (affected.empty())
        throw CompanionError(CompanionError::Case::invalid);
    // Has to be taken while memory still holds the old days; setDays() below replaces them.
    std::vector<WorklogUndoSnapshot> before;
    for (const Date day : affected)
        before.push_back(undoSnapshot(day));
    next = next.normalized();
    fitEnteredDays(next.days);

    // Unlike the regular save, no day's backup on this path.
    if (m_saving->persistenceEnabled && !m_demo->isDemoMode()) {
        if (!m_saving->persistenceWritable)
            throw CompanionError(CompanionError::Case::invalid);
        // If this throws, memory is untouched. The snapshot is remembered as saved only once the
        // save has returned.
        m_saving->persistence->save(next);
        rememberSaved(next);
    }

    setDays(next.days);
    setCompanionJournal(next.companionJournal.value_or(CompanionJournal{}));

    std::vector<WorklogUndoSnapshot> after;
    for (const Date day : affected)
        after.push_back(undoSnapshot(day));
    // One step holds the states of all affected days, so a session over midnight is undone as a
    // whole.
    recordUndo(std::move(before), std::move(after));
    acknowledgeEntry(true, completionNow ? completionNow() : currentDate());
    return true;
}

// --- The facet

const CompanionJournal& WorklogStoreCompanion::companionJournal() const
{
    return d.companionJournal();
}

void WorklogStoreCompanion::setCompanionJournal(CompanionJournal journal)
{
    d.setCompanionJournal(std::move(journal));
}

const std::function<void()>& WorklogStoreCompanion::openCompanion() const
{
    return d.openCompanion;
}

void WorklogStoreCompanion::setOpenCompanion(std::function<void()> openCompanion)
{
    d.openCompanion = std::move(openCompanion);
}

CompanionLink* WorklogStoreCompanion::companionController() const
{
    return d.companionController();
}

void WorklogStoreCompanion::setCompanionController(CompanionLink* companion)
{
    d.setCompanionController(companion);
}

bool WorklogStoreCompanion::commitCompanion(const QUuid& id)
{
    return d.commitCompanion(id);
}

WorklogStoreCompanion storeCompanion(WorklogStore& store)
{
    return WorklogStoreCompanion(storeData(store));
}

const WorklogStoreCompanion storeCompanion(const WorklogStore& store)
{
    // The facet holds a non-const reference, hence the cast; the const return value offers only
    // the const methods to the caller.
    return WorklogStoreCompanion(const_cast<WorklogStorePrivate&>(storeData(store)));
}

} // namespace kavel
