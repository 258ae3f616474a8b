#pragma once

// Helpers of the system calendar store's tests: files, waiting, and a day compared with a row
// of the day table.
#include "CalendarDayTable.h"

#include "calendar/model/CalendarEventStore.h"
#include "calendar/model/CalendarTestDoubles.h"
#include "foundation/core/Calendar.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QTimeZone>

#include <algorithm>

#include <gtest/gtest.h>

namespace kavel::test {

// Every wait of these tests: polls while the event loop runs, and gives up.
constexpr int settleTimeoutMs = 20000;

inline void writeFile(const QString& path, const QByteArray& bytes)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath())) << path.toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// A vdir folder with one file per item of the table (its own VTIMEZONEs included).
inline void writeTableFolder(const QString& folder)
{
    writeFile(QDir(folder).filePath(QStringLiteral("displayname")), "Table\n");
    for (const TableItem& item : tableItems()) {
        writeFile(QDir(folder).filePath(QString::fromLatin1(item.uid) + QStringLiteral(".ics")),
                  calendarText(QByteArray(item.zones) + item.events));
    }
}

// The whole table as one calendar text, as a server keeps it.
inline QByteArray tableCalendar()
{
    // Every zone the items need once, then the items.
    QByteArray zones;
    QByteArray events;
    for (const TableItem& item : tableItems()) {
        if (!zones.contains(item.zones))
            zones += item.zones;
        events += item.events;
    }
    return calendarText(zones + events);
}

inline QString fileCalendarId(const QString& path)
{
    return QStringLiteral("file:") + QFileInfo(path).canonicalFilePath();
}

// Fires the planned calls that are still pending, in the order they were planned.
inline int firePending(ManualDelayedCalls& calls)
{
    int fired = 0;
    for (std::size_t i = 0; i < calls.count(); ++i) {
        if (calls.isPending(i)) {
            calls.fire(i);
            ++fired;
        }
    }
    return fired;
}

inline bool anyPending(const ManualDelayedCalls& calls)
{
    for (std::size_t i = 0; i < calls.count(); ++i) {
        if (calls.isPending(i))
            return true;
    }
    return false;
}

struct DayRange {
    Date start;
    Date end;
    Calendar calendar;
};

inline DayRange dayRange(QDate day, const char* zone)
{
    const Calendar calendar{QTimeZone(QByteArray(zone))};
    return {calendar.startOfDay(day), calendar.startOfDay(day.addDays(1)), calendar};
}

inline const CalendarStoreEvent* findEvent(const std::vector<CalendarStoreEvent>& events, const char* id)
{
    const auto it = std::find_if(events.begin(), events.end(),
                                 [&](const CalendarStoreEvent& e) { return e.eventIdentifier == QLatin1String(id); });
    return it == events.end() ? nullptr : &*it;
}

// The day of a row as the store answers it, compared with the row: the events of the row's items,
// by start, with identifier, span, all-day flag, status and availability.
inline void expectDay(const CalendarEventStore& store, const QString& calendarId, const TableDay& row)
{
    SCOPED_TRACE(row.name);
    const DayRange range = dayRange(row.day, row.zone);
    const std::optional<std::vector<CalendarStoreEvent>> events = store.events(range.start, range.end, calendarId, range.calendar);
    ASSERT_TRUE(events.has_value());
    struct Seen {
        QString id;
        Date start;
        Date end;
        bool allDay;
        bool cancelled;
        bool free;
        bool operator==(const Seen&) const = default;
    };
    std::vector<Seen> seen;
    for (const CalendarStoreEvent& e : *events) {
        if (std::none_of(row.uids.begin(), row.uids.end(), [&](const char* uid) { return e.calendarItemIdentifier == QLatin1String(uid); }))
            continue;
        seen.push_back({e.eventIdentifier.value_or(QString()), e.startDate, e.endDate, e.isAllDay,
                        e.status == CalendarEventStatus::cancelled, e.availability == CalendarEventAvailability::free});
    }
    std::stable_sort(seen.begin(), seen.end(), [](const Seen& a, const Seen& b) { return a.start < b.start; });
    std::vector<Seen> expected;
    for (const TableEvent& e : row.events) {
        expected.push_back({QString::fromLatin1(e.id), utcInstant(e.start), utcInstant(e.end), e.allDay, e.cancelled, e.free});
    }
    ASSERT_EQ(seen.size(), expected.size());
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].id, expected[i].id);
        EXPECT_EQ(seen[i].start, expected[i].start) << seen[i].id.toStdString();
        EXPECT_EQ(seen[i].end, expected[i].end) << seen[i].id.toStdString();
        EXPECT_EQ(seen[i].allDay, expected[i].allDay) << seen[i].id.toStdString();
        EXPECT_EQ(seen[i].cancelled, expected[i].cancelled) << seen[i].id.toStdString();
        EXPECT_EQ(seen[i].free, expected[i].free) << seen[i].id.toStdString();
    }
}

// Whether the declined talk of the table reads as declined by the user.
inline std::optional<bool> userDeclinedTheTalk(const CalendarEventStore& store, const QString& calendarId)
{
    const DayRange range = dayRange(QDate(2025, 8, 27), "Europe/Berlin");
    const auto events = store.events(range.start, range.end, calendarId, range.calendar);
    if (!events)
        return std::nullopt;
    const CalendarStoreEvent* talk = findEvent(*events, "declined");
    if (!talk || !talk->attendees)
        return std::nullopt;
    return std::any_of(talk->attendees->begin(), talk->attendees->end(), [](const CalendarStoreAttendee& a) {
        return a.isCurrentUser && a.status == CalendarParticipantStatus::declined;
    });
}

} // namespace kavel::test
