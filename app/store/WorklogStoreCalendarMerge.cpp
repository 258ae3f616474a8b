// Calendar copies: merging one day's events of the selected calendar into the day's blocks.
// The merge owns only linked copies; whatever the user took over, removed or recorded stays.
#include "store/WorklogStoreDemo.h"
#include "store/WorklogStoreEditors.h"
#include "store/WorklogStorePrivate.h"
#include "store/WorklogStoreSelection.h"

#include "calendar/model/CalendarEventSnapshot.h"
#include "calendar/model/CalendarService.h"
#include "domain/timeline/TimelineLogic.h"
#include "foundation/core/Unicode.h"
#include "foundation/l10n/AppLocalization.h"

#include <QSet>

#include <algorithm>
#include <map>

namespace kavel {

namespace {

// The event a calendar copy comes from; only for blocks with both source identifiers.
CalendarEventReference eventKey(const TimeBlock& copy)
{
    // Both optionals are dereferenced without a check, so the callers filter with
    // isLinkedCalendarCopy() or isCalendarCopy() first.
    return CalendarEventReference{*copy.sourceCalendarIdentifier, *copy.sourceEventIdentifier};
}

bool isDetachedCopy(const TimeBlock& block)
{
    return block.isCalendarCopy() && block.calendarLinkState == CalendarLinkState::detached;
}

bool containsID(const std::vector<TimeBlock>& blocks, const QUuid& id)
{
    return std::any_of(blocks.begin(), blocks.end(), [&id](const TimeBlock& b) { return b.id == id; });
}

} // namespace

// Works on a copy of the day's blocks: drops the linked copies of this calendar, appends freshly
// built ones, then stores the whole day at once. The ids and protected keys are gathered before
// anything is dropped, because the dropped blocks are their source. The sets of keys then decide
// which events may get a copy.
std::int64_t WorklogStorePrivate::applyCalendarEvents(const std::vector<CalendarEventSnapshot>& events, Date date,
                                                      const QString& calendarIdentifier)
{
    // Both bounds come from the calendar rather than from adding 24 hours, so a day with a clock
    // change still ends at the next local midnight.
    const Date day = m_calendar.startOfDay(date);
    const Date nextDay = m_calendar.startOfDay(day, 1);
    const std::vector<TimeBlock> earlier = blocks(day);

    // Rebuilt copies keep their ids, so selections, undo steps and references to them survive.
    std::map<CalendarEventReference, QUuid> previousIDs;
    // Linked copies of every calendar are recorded here, but the lookup below uses keys of
    // `calendarIdentifier`, so the others are never reused.
    for (const TimeBlock& block : earlier) {
        if (block.isLinkedCalendarCopy())
            previousIDs[eventKey(block)] = block.id;
    }

    // The companion works on the copy it started from; the merge must not pull it away.
    std::set<CalendarEventReference> protectedKeys;
    // Only sessions of this day that started from a calendar copy protect anything; the key covers
    // both the existing block, which is kept, and the event, which gets no second copy.
    for (const CompanionSession& session : m_companionJournal.sessions) {
        if (session.calendarDay != day || !session.calendarBaseline)
            continue;
        if (session.calendarBaseline->isCalendarCopy())
            protectedKeys.insert(eventKey(*session.calendarBaseline));
    }

    std::vector<TimeBlock> working = earlier;
    // A copy dropped here comes back below under its old id if its event still qualifies. One
    // whose event has gone is simply not rebuilt.
    std::erase_if(working, [&](const TimeBlock& block) {
        return block.isLinkedCalendarCopy() && block.sourceCalendarIdentifier == calendarIdentifier &&
               !protectedKeys.contains(eventKey(block));
    });

    // The first real calendar data replaces the sample day.
    if (m_demo->initialContent() == WorklogInitialContent::sample && !m_liveCalendarDates.contains(day)) {
        // Adding the day to m_liveCalendarDates further down keeps later merges from repeating
        // this while the day stays in that set.
        QSet<QUuid> sampleIDs;
        for (const TimeBlock& sample : sampleBlocks())
            sampleIDs.insert(sample.id);
        std::erase_if(working, [&sampleIDs](const TimeBlock& block) { return sampleIDs.contains(block.id); });
    }

    // The day is half-open: an event from 23:00 to 00:00 lies on the day it starts, not on the one
    // that begins as it ends.
    const auto liesOnDay = [&](const CalendarEventSnapshot& event) {
        return event.startDate < nextDay && event.endDate > day;
    };

    const bool confirmAutomatically = m_calendarService->automaticallyConfirmEvents();
    // Copies the user has detached are not rebuilt, so automatic confirmation has to reach them
    // here. Only the kind changes from calendar to logged; title, note and times stay as the user
    // left them. The event must still be among those read, be timed and lie on this day.
    if (confirmAutomatically) {
        QSet<QString> confirmable;
        for (const CalendarEventSnapshot& event : events) {
            if (!event.isAllDay && liesOnDay(event) && event.endDate > event.startDate)
                confirmable.insert(event.identifier);
        }
        for (TimeBlock& block : working) {
            if (block.kind == BlockKind::calendar && block.calendarLinkState == CalendarLinkState::detached &&
                block.sourceCalendarIdentifier == calendarIdentifier && block.sourceEventIdentifier &&
                confirmable.contains(*block.sourceEventIdentifier))
                block.kind = BlockKind::logged;
        }
    }

    // Collected after the removals above, so a detached copy that remains on the day stops its
    // event from being copied a second time next to it.
    std::set<CalendarEventReference> detachedKeys;
    for (const TimeBlock& block : working) {
        if (isDetachedCopy(block))
            detachedKeys.insert(eventKey(block));
    }
    std::set<CalendarEventReference> suppressedKeys;
    // find() rather than operator[] keeps a day without suppressions from gaining an empty entry.
    if (const auto it = m_calendarSuppressions.find(day); it != m_calendarSuppressions.end())
        suppressedKeys = it->second;
    std::set<CalendarEventReference> seenKeys;

    std::vector<TimeBlock> built;
    for (const CalendarEventSnapshot& event : events) {
        if (event.isAllDay)
            continue;
        const CalendarEventReference key{calendarIdentifier, event.identifier};
        if (protectedKeys.contains(key) || detachedKeys.contains(key) || suppressedKeys.contains(key))
            continue;
        // Of several events with one identifier only the first is copied.
        if (!seenKeys.insert(key).second)
            continue;
        if (!liesOnDay(event))
            continue;
        // An event over midnight is cut at the day's bounds: 22:00 to 02:00 becomes 1320 to 1440
        // on the first day and 0 to 120 on the second. The end must be 1440 there, since the
        // minute of day at midnight would be 0.
        const std::int64_t start = event.startDate < day ? 0 : TimelineLogic::minuteOfDay(event.startDate, m_calendar);
        const std::int64_t end =
            event.endDate >= nextDay ? 1440 : TimelineLogic::minuteOfDay(event.endDate, m_calendar);
        // An event without length can pass liesOnDay but has equal minutes here, so every block
        // built has a positive length.
        if (start >= end)
            continue;

        TimeBlock block;
        const auto previous = previousIDs.find(key);
        block.id = previous != previousIDs.end() ? previous->second : QUuid::createUuid();
        block.title = unicode::isBlank(event.title) ? l10n(u"Kalendertermin") : event.title;
        block.note = event.note;
        block.startMinute = start;
        block.endMinute = end;
        block.sourceCalendarIdentifier = calendarIdentifier;
        block.sourceEventIdentifier = event.identifier;
        // A confirmed event becomes a detached, logged entry at once. The next merge then leaves
        // it alone and finds its key among the detached ones, so it is neither rebuilt nor
        // doubled.
        block.kind = confirmAutomatically ? BlockKind::logged : BlockKind::calendar;
        block.calendarLinkState = confirmAutomatically ? CalendarLinkState::detached : CalendarLinkState::linked;
        built.push_back(std::move(block));
    }
    const auto count = std::int64_t(built.size());
    working.insert(working.end(), std::make_move_iterator(built.begin()), std::make_move_iterator(built.end()));

    // Written even when nothing changed; stored in the day order every other write keeps, so that
    // an unchanged day compares equal and is not saved again.
    storeDayBlocks(day, std::move(working));
    if (!m_liveCalendarDates.contains(day)) {
        m_liveCalendarDates.insert(day);
        notify(Property::liveCalendarDates);
    }

    // A copy: observers told of a cleared selection may already change the log.
    const std::vector<TimeBlock> merged = m_days.held().at(day);
    // A rebuilt copy kept its id and stays selected or open; an id no longer in the merged day is
    // cleared so that nothing refers to a removed block.
    if (m_selection->selectedBlockID() && !containsID(merged, *m_selection->selectedBlockID()))
        m_selection->setSelectedBlockID(std::nullopt);
    if (m_editors->editingBlockID() && !containsID(merged, *m_editors->editingBlockID()))
        m_editors->setEditingBlockID(std::nullopt);
    if (m_editors->expandedBlockID() && !containsID(merged, *m_editors->expandedBlockID()))
        m_editors->setExpandedBlockID(std::nullopt);

    // The reused ids make this comparison work: with new ids each time, unchanged events would
    // still look like a change and be saved again.
    if (merged != earlier)
        schedulePersistence();
    takeReadIntoResetStep(day, earlier, merged);
    return count;
}

// Takes the linked copies of one calendar off all days and then works out which days still count
// as holding live calendar data. Detached copies stay.
void WorklogStorePrivate::removeLinkedCalendarBlocks(const QString& calendarIdentifier)
{
    bool removed = false;
    awaitDeferredDays();
    // Changed as a copy and assigned at the end, so observers get the finished set after the
    // notice about the days.
    std::set<Date> live = m_liveCalendarDates;
    removed = m_days.eraseBlocks([&](const TimeBlock& block) {
        return block.isLinkedCalendarCopy() && block.sourceCalendarIdentifier == calendarIdentifier;
    });
    // A day left without any calendar copy, linked or detached, leaves the set; a copy from
    // another calendar is enough to keep it in.
    for (const auto& [day, dayBlocks] : m_days.held()) {
        if (std::none_of(dayBlocks.begin(), dayBlocks.end(),
                         [](const TimeBlock& b) { return b.isCalendarCopy(); }))
            live.erase(day);
    }
    if (removed)
        notify(Property::days);
    assign(m_liveCalendarDates, std::move(live), Property::liveCalendarDates);
}

} // namespace kavel
