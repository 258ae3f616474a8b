#pragma once

#include "calendar/model/CalendarEventSnapshot.h"
#include "calendar/model/MeetingLink.h"
#include "domain/models/TimeBlock.h"
#include "foundation/core/Date.h"

#include <QString>
#include <QUuid>

#include <optional>
#include <vector>

namespace kavel {

class Calendar;

// One line of the menu bar's day agenda: a block of the day, or an event of the selected
// calendar that no block copies.
struct MenuAgendaRow {
    // "block-" and the block id's upper-case text, or "event-" and the occurrence key.
    QString id;
    QString title;
    Date start;
    Date end;
    BlockKind kind = BlockKind::calendar;
    // Present exactly for block rows.
    std::optional<QUuid> blockID;
    // An event row's event; for a block row the event of today it copies, if any.
    std::optional<CalendarEventSnapshot> event;
    QString note;

    // The day's blocks and today's events of the calendar `source`, in any order, as one list
    // by start, end and id. Minutes are placed on the day of `now`.
    static std::vector<MenuAgendaRow> rows(const std::vector<TimeBlock>& blocks,
                                           const std::vector<CalendarEventSnapshot>& events,
                                           const std::optional<QString>& source, Date now, const Calendar& calendar);

    // The event's link first, then one written into the row's own note.
    std::optional<MeetingLink> meetingLink() const;
    bool isAllDay() const;
    // The symbol name the row shows.
    QString symbol() const;

    friend bool operator==(const MenuAgendaRow&, const MenuAgendaRow&) = default;
};

} // namespace kavel
