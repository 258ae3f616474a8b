/*
 * Merges the day's blocks and the calendar's events into one sorted list of rows. Blocks go first
 * and note which events they copy; the events pass then leaves those out, so a copied event shows
 * once, as its block. Each row answers from its own data for its link, its all-day state and its
 * symbol, where the symbol depends on the link.
 */
#include "menubar/model/MenuAgendaRow.h"

#include "calendar/model/MeetingLinkResolver.h"
#include "domain/references/ReferenceCodec.h"
#include "foundation/core/Calendar.h"
#include "foundation/core/Unicode.h"
#include "foundation/core/UuidText.h"

#include <QSet>

#include <algorithm>

namespace kavel {

namespace {

// A minute of the day as a time: a wall-clock time the clocks skip becomes the first time after
// the gap, and 1440 or more the next midnight.
Date minuteTime(const Calendar& calendar, QDate day, std::int64_t minute)
{
    if (minute >= 1440)
        return calendar.startOfDay(day.addDays(1));
    // The minute is read back from the result: a mismatch means the clocks skipped it. If they
    // jump from 02:00 to 03:00, minute 150 comes back as 03:30 and the code below turns it into
    // 03:00.
    const Date time = calendar.date(day, minute);
    if (minute < 0 || calendar.minuteOfDay(time) == minute)
        return time;
    // The shared helper moves a skipped time forward by the whole gap; the agenda starts at its end.
    const QTimeZone::OffsetData gap =
        calendar.timeZone().previousTransition(calendar.localDateTime(time).addSecs(1));
    return gap.atUtc.isValid() ? Date::fromDateTime(gap.atUtc) : time;
}

} // namespace

std::vector<MenuAgendaRow> MenuAgendaRow::rows(const std::vector<TimeBlock>& blocks,
                                               const std::vector<CalendarEventSnapshot>& events,
                                               const std::optional<QString>& source, Date now,
                                               const Calendar& calendar)
{
    const QDate day = calendar.localDate(now);
    std::vector<MenuAgendaRow> result;
    result.reserve(blocks.size() + events.size());
    QSet<QString> copied;
    for (const TimeBlock& block : blocks) {
        std::optional<CalendarEventSnapshot> copiedEvent;
        // Without a selected calendar no block is matched to an event. A block whose event is not
        // in the list keeps its row, just without an event.
        if (source && block.sourceCalendarIdentifier == source && block.sourceEventIdentifier) {
            const auto found = std::find_if(events.begin(), events.end(), [&](const CalendarEventSnapshot& candidate) {
                return candidate.identifier == *block.sourceEventIdentifier;
            });
            if (found != events.end()) {
                copiedEvent = *found;
                copied.insert(found->agendaIdentifier());
            }
        }
        result.push_back({QStringLiteral("block-") + uuidText(block.id), ReferenceCodec::plainText(block.title),
                          minuteTime(calendar, day, block.startMinute), minuteTime(calendar, day, block.endMinute), block.kind,
                          block.id, std::move(copiedEvent), ReferenceCodec::plainText(block.note)});
    }
    for (const CalendarEventSnapshot& event : events) {
        const QString key = event.agendaIdentifier();
        if (copied.contains(key))
            continue;
        result.push_back({QStringLiteral("event-") + key, event.menuTitle(), event.startDate, event.endDate,
                          BlockKind::calendar, std::nullopt, event, QString()});
    }
    // Equal start and end fall back to the id, so the order does not depend on the order of the
    // input.
    std::stable_sort(result.begin(), result.end(), [](const MenuAgendaRow& a, const MenuAgendaRow& b) {
        if (a.start != b.start)
            return a.start < b.start;
        if (a.end != b.end)
            return a.end < b.end;
        return unicode::codePointLess(a.id, b.id);
    });
    return result;
}

std::optional<MeetingLink> MenuAgendaRow::meetingLink() const
{
    if (event) {
        if (std::optional<MeetingLink> link = MeetingLinkResolver::resolve(*event))
            return link;
    }
    // Wraps the row's own title and note in a snapshot, so the same resolver searches them. This
    // also serves a block whose copied event has no link.
    CalendarEventSnapshot own;
    own.identifier = id;
    own.title = title;
    own.note = note;
    own.startDate = start;
    own.endDate = end;
    return MeetingLinkResolver::resolve(own);
}

bool MenuAgendaRow::isAllDay() const
{
    // A block has its own minutes, so it counts as timed even when the event it copies lasts all
    // day.
    return event && event->isAllDay && !blockID;
}

QString MenuAgendaRow::symbol() const
{
    // The order decides: a pause keeps its cup even with a link in its note, and a link wins over
    // the kind, so a logged block with one shows the video symbol.
    if (kind == BlockKind::pause)
        return QStringLiteral("cup.and.saucer");
    if (meetingLink())
        return QStringLiteral("video");
    if (kind == BlockKind::calendar || kind == BlockKind::planned)
        return QStringLiteral("calendar");
    return QStringLiteral("checkmark.circle");
}

} // namespace kavel
