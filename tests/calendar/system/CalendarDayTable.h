/*
 * Pairs calendar items, kept as raw iCalendar text, with the events that a given day in a given
 * zone must hold. tableItems() is the input and tableDays() the expected answer; they are joined
 * by UID, which a row lists in its uids and which also opens each expected id. calendarText()
 * turns an item's zones and events into a complete calendar for a reader to load. Both tables are
 * constant data built on first use.
 */
#pragma once

// One table of days that both readers must answer alike: the items of a calendar, written once
// as iCalendar text, and what a day of it holds when asked in a zone.
#include "calendar/model/CalendarStoreEvent.h"
#include "support/TestSupport.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

namespace kavel::test {

// One item: every VEVENT of one UID, and the VTIMEZONEs it needs that no zone name resolves.
struct TableItem {
    // Must equal the UID line inside events, because rows pick items by this value. An override
    // repeats the UID of its series, so one item can carry two VEVENTs, as moved and cancelled do.
    const char* uid;
    const char* events;
    // Empty when the item's TZIDs can be resolved by name or it has none. custom-zone and
    // own-small-hours fill it, and their VTIMEZONE has to stand in the same VCALENDAR as the
    // events, or the TZID there refers to nothing.
    const char* zones = "";
};

// A VTIMEZONE whose TZID names no zone of the tz database, nor a Windows one.
inline const char* const customZone = "BEGIN:VTIMEZONE\r\n"
                                      "TZID:/example.org/Zones/Plus0530\r\n"
                                      "BEGIN:STANDARD\r\n"
                                      "DTSTART:19700101T000000\r\n"
                                      "TZOFFSETFROM:+0530\r\n"
                                      "TZOFFSETTO:+0530\r\n"
                                      "END:STANDARD\r\n"
                                      "END:VTIMEZONE\r\n";

// Central European time under a name of the calendar's own: libical alone would read a time the
// spring change skips with the summer offset and an autumn hour it repeats as its second instant.
inline const char* const ownCentralEurope = "BEGIN:VTIMEZONE\r\n"
                                            "TZID:/example.org/Zones/CentralEurope\r\n"
                                            "BEGIN:DAYLIGHT\r\n"
                                            "DTSTART:19810329T020000\r\n"
                                            "TZOFFSETFROM:+0100\r\n"
                                            "TZOFFSETTO:+0200\r\n"
                                            "RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU\r\n"
                                            "END:DAYLIGHT\r\n"
                                            "BEGIN:STANDARD\r\n"
                                            "DTSTART:19961027T030000\r\n"
                                            "TZOFFSETFROM:+0200\r\n"
                                            "TZOFFSETTO:+0100\r\n"
                                            "RRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU\r\n"
                                            "END:STANDARD\r\n"
                                            "END:VTIMEZONE\r\n";

// COUNT includes occurrences that are later taken out: exdates starts on 1 June with COUNT=10 and
// loses 3 and 4 June, yet it still ends on 10 June. One EXDATE is written in Berlin time and the
// other as 07:00 UTC, which is 09:00 in Berlin in summer, so instants must be compared, not text.
// Changing a date or a rule here shifts the expected ids and times in tableDays().
inline const std::vector<TableItem>& tableItems()
{
    // Built once, on the first call, and handed out by reference afterwards. Adjacent string
    // literals merge into one, so a comma is what ends the events text; a further string after it,
    // such as customZone, lands in zones.
    static const std::vector<TableItem> items{
        {"dst-daily", "BEGIN:VEVENT\r\nUID:dst-daily\r\nSUMMARY:Stand-up\r\n"
                      "DTSTART;TZID=Europe/Berlin:20250320T090000\r\nDTEND;TZID=Europe/Berlin:20250320T100000\r\n"
                      "RRULE:FREQ=DAILY;UNTIL=20251231T225959Z\r\nEND:VEVENT\r\n"},
        {"exdates", "BEGIN:VEVENT\r\nUID:exdates\r\nSUMMARY:Review\r\n"
                    "DTSTART;TZID=Europe/Berlin:20250601T090000\r\nDURATION:PT30M\r\nRRULE:FREQ=DAILY;COUNT=10\r\n"
                    "EXDATE;TZID=Europe/Berlin:20250603T090000\r\nEXDATE:20250604T070000Z\r\nEND:VEVENT\r\n"},
        {"moved", "BEGIN:VEVENT\r\nUID:moved\r\nSUMMARY:Sync\r\n"
                  "DTSTART;TZID=Europe/Berlin:20250601T090000\r\nDTEND;TZID=Europe/Berlin:20250601T100000\r\n"
                  "RRULE:FREQ=DAILY;COUNT=10\r\nEND:VEVENT\r\n"
                  "BEGIN:VEVENT\r\nUID:moved\r\nSUMMARY:Sync (moved)\r\n"
                  "RECURRENCE-ID;TZID=Europe/Berlin:20250605T090000\r\n"
                  "DTSTART;TZID=Europe/Berlin:20250607T140000\r\nDTEND;TZID=Europe/Berlin:20250607T150000\r\n"
                  "END:VEVENT\r\n"},
        {"cancelled", "BEGIN:VEVENT\r\nUID:cancelled\r\nSUMMARY:Planning\r\n"
                      "DTSTART;TZID=Europe/Berlin:20250601T100000\r\nDTEND;TZID=Europe/Berlin:20250601T110000\r\n"
                      "RRULE:FREQ=DAILY;COUNT=10\r\nEND:VEVENT\r\n"
                      "BEGIN:VEVENT\r\nUID:cancelled\r\nSUMMARY:Planning\r\nSTATUS:CANCELLED\r\n"
                      "RECURRENCE-ID;TZID=Europe/Berlin:20250606T100000\r\n"
                      "DTSTART;TZID=Europe/Berlin:20250606T100000\r\nDTEND;TZID=Europe/Berlin:20250606T110000\r\n"
                      "END:VEVENT\r\n"},
        // 08:00 UTC is 09:00 in Berlin in March: the last occurrence, which a comparison of the
        // plain reading with the UTC value would drop.
        {"until", "BEGIN:VEVENT\r\nUID:until\r\nSUMMARY:Course\r\n"
                  "DTSTART;TZID=Europe/Berlin:20250301T090000\r\nDTEND;TZID=Europe/Berlin:20250301T093000\r\n"
                  "RRULE:FREQ=DAILY;UNTIL=20250310T080000Z\r\nEND:VEVENT\r\n"},
        {"duration", "BEGIN:VEVENT\r\nUID:duration\r\nSUMMARY:Workshop\r\n"
                     "DTSTART;TZID=Europe/Berlin:20250612T150000\r\nDURATION:PT1H30M\r\n"
                     "RRULE:FREQ=WEEKLY;COUNT=3\r\nEND:VEVENT\r\n"},
        // A nominal day over the autumn change lasts 25 hours.
        {"duration-day", "BEGIN:VEVENT\r\nUID:duration-day\r\nSUMMARY:Offsite\r\n"
                         "DTSTART;TZID=Europe/Berlin:20251025T120000\r\nDURATION:P1D\r\nEND:VEVENT\r\n"},
        {"rdate", "BEGIN:VEVENT\r\nUID:rdate\r\nSUMMARY:Visit\r\n"
                  "DTSTART;TZID=Europe/Berlin:20250618T110000\r\nDTEND;TZID=Europe/Berlin:20250618T120000\r\n"
                  "RDATE;TZID=Europe/Berlin:20250620T110000\r\nRDATE:20250623T150000Z\r\nEND:VEVENT\r\n"},
        {"allday-single", "BEGIN:VEVENT\r\nUID:allday-single\r\nSUMMARY:Holiday\r\n"
                          "DTSTART;VALUE=DATE:20250701\r\nDTEND;VALUE=DATE:20250702\r\nEND:VEVENT\r\n"},
        {"allday-multi", "BEGIN:VEVENT\r\nUID:allday-multi\r\nSUMMARY:Conference\r\n"
                         "DTSTART;VALUE=DATE:20250714\r\nDTEND;VALUE=DATE:20250717\r\nEND:VEVENT\r\n"},
        {"allday-noend", "BEGIN:VEVENT\r\nUID:allday-noend\r\nSUMMARY:Deadline\r\n"
                         "DTSTART;VALUE=DATE:20250801\r\nEND:VEVENT\r\n"},
        {"birthday", "BEGIN:VEVENT\r\nUID:birthday\r\nSUMMARY:Birthday\r\n"
                     "DTSTART;VALUE=DATE:20100315\r\nDTEND;VALUE=DATE:20100316\r\nRRULE:FREQ=YEARLY\r\nEND:VEVENT\r\n"},
        {"floating", "BEGIN:VEVENT\r\nUID:floating\r\nSUMMARY:Lunch\r\n"
                     "DTSTART:20250805T100000\r\nDTEND:20250805T110000\r\nEND:VEVENT\r\n"},
        {"iana", "BEGIN:VEVENT\r\nUID:iana\r\nSUMMARY:Call with Pune\r\nTRANSP:TRANSPARENT\r\n"
                 "DTSTART;TZID=Asia/Kolkata:20250806T100000\r\nDTEND;TZID=Asia/Kolkata:20250806T110000\r\nEND:VEVENT\r\n"},
        {"windows", "BEGIN:VEVENT\r\nUID:windows\r\nSUMMARY:Call with Boston\r\n"
                    "DTSTART;TZID=Eastern Standard Time:20250807T090000\r\n"
                    "DTEND;TZID=Eastern Standard Time:20250807T100000\r\nEND:VEVENT\r\n"},
        {"custom-zone", "BEGIN:VEVENT\r\nUID:custom-zone\r\nSUMMARY:Call with Chennai\r\n"
                        "DTSTART;TZID=/example.org/Zones/Plus0530:20250825T100000\r\n"
                        "DTEND;TZID=/example.org/Zones/Plus0530:20250825T110000\r\nEND:VEVENT\r\n",
         customZone},
        {"midnight", "BEGIN:VEVENT\r\nUID:midnight\r\nSUMMARY:Release\r\n"
                     "DTSTART;TZID=Europe/Berlin:20250810T230000\r\nDTEND;TZID=Europe/Berlin:20250811T010000\r\n"
                     "END:VEVENT\r\n"},
        {"decade", "BEGIN:VEVENT\r\nUID:decade\r\nSUMMARY:Weekly\r\n"
                   "DTSTART;TZID=Europe/Berlin:20150105T090000\r\nDTEND;TZID=Europe/Berlin:20150105T100000\r\n"
                   "RRULE:FREQ=WEEKLY;BYDAY=MO\r\nEND:VEVENT\r\n"},
        // The user declined; only a calendar that knows the user's address can tell.
        {"declined", "BEGIN:VEVENT\r\nUID:declined\r\nSUMMARY:Optional talk\r\n"
                     "DTSTART;TZID=Europe/Berlin:20250827T160000\r\nDTEND;TZID=Europe/Berlin:20250827T170000\r\n"
                     "ORGANIZER:mailto:boss@example.org\r\nATTENDEE;PARTSTAT=ACCEPTED:mailto:boss@example.org\r\n"
                     "ATTENDEE;PARTSTAT=DECLINED:mailto:Me@Example.org\r\nEND:VEVENT\r\n"},
        // Apia went from UTC-10 to UTC+14 at the end of 2011-12-29: the 30th never came.
        {"apia-daily", "BEGIN:VEVENT\r\nUID:apia-daily\r\nSUMMARY:Morning call\r\n"
                       "DTSTART;TZID=Pacific/Apia:20111227T090000\r\nDTEND;TZID=Pacific/Apia:20111227T100000\r\n"
                       "RRULE:FREQ=DAILY;COUNT=7\r\nEND:VEVENT\r\n"},
        {"small-hours", "BEGIN:VEVENT\r\nUID:small-hours\r\nSUMMARY:Backup check\r\n"
                        "DTSTART;TZID=Europe/Berlin:20250328T023000\r\nDTEND;TZID=Europe/Berlin:20250328T033000\r\n"
                        "RRULE:FREQ=DAILY;UNTIL=20251031T000000Z\r\nEND:VEVENT\r\n"},
        {"own-small-hours", "BEGIN:VEVENT\r\nUID:own-small-hours\r\nSUMMARY:Backup check\r\n"
                            "DTSTART;TZID=/example.org/Zones/CentralEurope:20250328T023000\r\n"
                            "DTEND;TZID=/example.org/Zones/CentralEurope:20250328T033000\r\n"
                            "RRULE:FREQ=DAILY;UNTIL=20251031T000000Z\r\nEND:VEVENT\r\n",
         ownCentralEurope},
        // A TZID with a leading "/" is a global name: the tz database's zone of that name.
        {"slash-zone", "BEGIN:VEVENT\r\nUID:slash-zone\r\nSUMMARY:Call with Stockholm\r\n"
                       "DTSTART;TZID=/Europe/Stockholm:20250821T090000\r\nDTEND;TZID=/Europe/Stockholm:20250821T100000\r\n"
                       "RRULE:FREQ=DAILY;COUNT=2\r\nEND:VEVENT\r\n"},
        {"berlin-morning", "BEGIN:VEVENT\r\nUID:berlin-morning\r\nSUMMARY:Early\r\n"
                           "DTSTART;TZID=Europe/Berlin:20250820T080000\r\nDTEND;TZID=Europe/Berlin:20250820T090000\r\n"
                           "END:VEVENT\r\n"},
    };
    return items;
}

// One expected event; instants as UTC text.
struct TableEvent {
    // The UID alone for a single event; for one of a series, the UID, a slash and the original
    // start, in UTC or, for an all-day event, as a plain date. RDATE without RRULE makes a series
    // too. An override keeps the slot it replaces: the sync moved from 5 June 09:00 to 7 June
    // 14:00 in Berlin is moved/20250605T070000Z but starts at 2025-06-07T12:00:00Z, which keeps it
    // apart from the regular occurrence on 7 June.
    const char* id;
    // A fixed wall-clock time moves in UTC with the clock change: the 09:00 Berlin stand-up starts
    // at 08:00 UTC on 29 March 2025, at 07:00 UTC on 30 March and again at 08:00 UTC on 26
    // October.
    const char* start;
    // An occurrence keeps the exact length of the first one. small-hours runs from 02:30 to 03:30,
    // so on 30 March it ends at 02:30 UTC, an hour after its start, although 03:30 by the clock
    // would be 01:30 UTC, the start itself. A DURATION in days is nominal instead: P1D from 25
    // October 12:00 ends at 12:00 the next day, which is 11:00 UTC.
    const char* end;
    // All-day events still carry instants, the midnights of the zone that is asked: 1 August
    // begins at 2025-07-31T22:00:00Z in Berlin but at 15:00 UTC in Tokyo. DTEND is exclusive, so
    // 14 to 17 July covers three days; without a DTEND the event lasts one day.
    bool allDay = false;
    // A cancelled override stays in the answer with this flag set, unlike an EXDATE, which leaves
    // no event at all.
    bool cancelled = false;
    // Expected for TRANSP:TRANSPARENT, as in iana. The flags are filled by position, so a row that
    // sets this one must write out the two before it.
    bool free = false;
};

struct TableDay {
    const char* name;
    QDate day;
    // Sets the limits of the day and gives floating times their meaning: lunch at 10:00 without a
    // zone is 08:00 UTC read in Berlin and 01:00 UTC read in Tokyo. A timed event with a zone of
    // its own keeps its instants; only the day it falls on can change.
    const char* zone;
    // The items this row looks at; events of other items on that day are not its business.
    std::vector<const char*> uids;
    // Empty when the day must hold nothing of the listed items, as on an exception date or after
    // COUNT or UNTIL has ended the series.
    std::vector<TableEvent> events;
};

// A day holds the events that overlap it, not just those starting on it: midnight runs from 23:00
// to 01:00 in Berlin and is expected with the same instants on 10 and 11 August. Touching the
// day's start is not enough. berlin-morning ends at 07:00 UTC on 20 August, exactly 00:00 in Los
// Angeles, so there it belongs to 19 August, where it starts at 23:00, and the row for 20 August
// is empty.
inline const std::vector<TableDay>& tableDays()
{
    // The static rows keep copies of this pointer after the function returns, which works because
    // it points at a string literal.
    const char* berlin = "Europe/Berlin";
    // 02:30 on 30 March does not exist in Berlin; read with UTC+1, the offset before the jump, it
    // is 01:30 UTC. 02:30 on 26 October comes twice, and the first, at UTC+2, is 00:30 UTC.
    // own-small-hours expects the same instants from its VTIMEZONE. In Apia, 09:00 on the missing
    // 30 December at UTC-10 and 09:00 on 31 December at UTC+14 are both 2011-12-30T19:00:00Z,
    // hence a single event.
    static const std::vector<TableDay> days{
        {"daily series the day before the spring change", QDate(2025, 3, 29), berlin, {"dst-daily"},
         {{"dst-daily/20250329T080000Z", "2025-03-29T08:00:00Z", "2025-03-29T09:00:00Z"}}},
        {"daily series on the spring change", QDate(2025, 3, 30), berlin, {"dst-daily"},
         {{"dst-daily/20250330T070000Z", "2025-03-30T07:00:00Z", "2025-03-30T08:00:00Z"}}},
        {"daily series on the autumn change", QDate(2025, 10, 26), berlin, {"dst-daily"},
         {{"dst-daily/20251026T080000Z", "2025-10-26T08:00:00Z", "2025-10-26T09:00:00Z"}}},
        {"exception date with a zone", QDate(2025, 6, 3), berlin, {"exdates"}, {}},
        {"exception date in UTC", QDate(2025, 6, 4), berlin, {"exdates"}, {}},
        {"series after its exceptions", QDate(2025, 6, 5), berlin, {"exdates"},
         {{"exdates/20250605T070000Z", "2025-06-05T07:00:00Z", "2025-06-05T07:30:00Z"}}},
        {"COUNT keeps its last occurrence", QDate(2025, 6, 10), berlin, {"exdates"},
         {{"exdates/20250610T070000Z", "2025-06-10T07:00:00Z", "2025-06-10T07:30:00Z"}}},
        {"COUNT ends the series", QDate(2025, 6, 11), berlin, {"exdates"}, {}},
        {"occurrence moved away", QDate(2025, 6, 5), berlin, {"moved"}, {}},
        {"occurrence moved here", QDate(2025, 6, 7), berlin, {"moved"},
         {{"moved/20250607T070000Z", "2025-06-07T07:00:00Z", "2025-06-07T08:00:00Z"},
          {"moved/20250605T070000Z", "2025-06-07T12:00:00Z", "2025-06-07T13:00:00Z"}}},
        {"cancelled override", QDate(2025, 6, 6), berlin, {"cancelled"},
         {{"cancelled/20250606T080000Z", "2025-06-06T08:00:00Z", "2025-06-06T09:00:00Z", false, true}}},
        {"UNTIL in UTC keeps its last day", QDate(2025, 3, 10), berlin, {"until"},
         {{"until/20250310T080000Z", "2025-03-10T08:00:00Z", "2025-03-10T08:30:00Z"}}},
        {"UNTIL in UTC ends the series", QDate(2025, 3, 11), berlin, {"until"}, {}},
        {"DURATION on every occurrence", QDate(2025, 6, 19), berlin, {"duration"},
         {{"duration/20250619T130000Z", "2025-06-19T13:00:00Z", "2025-06-19T14:30:00Z"}}},
        {"DURATION of a nominal day", QDate(2025, 10, 25), berlin, {"duration-day"},
         {{"duration-day", "2025-10-25T10:00:00Z", "2025-10-26T11:00:00Z"}}},
        {"RDATE with a zone", QDate(2025, 6, 20), berlin, {"rdate"},
         {{"rdate/20250620T090000Z", "2025-06-20T09:00:00Z", "2025-06-20T10:00:00Z"}}},
        {"RDATE in UTC", QDate(2025, 6, 23), berlin, {"rdate"},
         {{"rdate/20250623T150000Z", "2025-06-23T15:00:00Z", "2025-06-23T16:00:00Z"}}},
        {"RDATE series on its start", QDate(2025, 6, 18), berlin, {"rdate"},
         {{"rdate/20250618T090000Z", "2025-06-18T09:00:00Z", "2025-06-18T10:00:00Z"}}},
        {"all-day single", QDate(2025, 7, 1), berlin, {"allday-single"},
         {{"allday-single", "2025-06-30T22:00:00Z", "2025-07-01T22:00:00Z", true}}},
        {"all-day over several days", QDate(2025, 7, 15), berlin, {"allday-multi"},
         {{"allday-multi", "2025-07-13T22:00:00Z", "2025-07-16T22:00:00Z", true}}},
        {"all-day without an end lasts its day", QDate(2025, 8, 1), berlin, {"allday-noend"},
         {{"allday-noend", "2025-07-31T22:00:00Z", "2025-08-01T22:00:00Z", true}}},
        {"all-day without an end is gone the next day", QDate(2025, 8, 2), berlin, {"allday-noend"}, {}},
        {"yearly all-day", QDate(2025, 3, 15), berlin, {"birthday"},
         {{"birthday/20250315", "2025-03-14T23:00:00Z", "2025-03-15T23:00:00Z", true}}},
        {"floating", QDate(2025, 8, 5), berlin, {"floating"},
         {{"floating", "2025-08-05T08:00:00Z", "2025-08-05T09:00:00Z"}}},
        {"floating read in another zone", QDate(2025, 8, 5), "Asia/Tokyo", {"floating"},
         {{"floating", "2025-08-05T01:00:00Z", "2025-08-05T02:00:00Z"}}},
        {"all-day read in another zone", QDate(2025, 8, 1), "Asia/Tokyo", {"allday-noend"},
         {{"allday-noend", "2025-07-31T15:00:00Z", "2025-08-01T15:00:00Z", true}}},
        {"IANA zone without VTIMEZONE, transparent", QDate(2025, 8, 6), berlin, {"iana"},
         {{"iana", "2025-08-06T04:30:00Z", "2025-08-06T05:30:00Z", false, false, true}}},
        {"Windows zone without VTIMEZONE", QDate(2025, 8, 7), berlin, {"windows"},
         {{"windows", "2025-08-07T13:00:00Z", "2025-08-07T14:00:00Z"}}},
        {"zone only its VTIMEZONE defines", QDate(2025, 8, 25), berlin, {"custom-zone"},
         {{"custom-zone", "2025-08-25T04:30:00Z", "2025-08-25T05:30:00Z"}}},
        {"over midnight, first day", QDate(2025, 8, 10), berlin, {"midnight"},
         {{"midnight", "2025-08-10T21:00:00Z", "2025-08-10T23:00:00Z"}}},
        {"over midnight, second day", QDate(2025, 8, 11), berlin, {"midnight"},
         {{"midnight", "2025-08-10T21:00:00Z", "2025-08-10T23:00:00Z"}}},
        {"series begun ten years ago", QDate(2025, 8, 18), berlin, {"decade"},
         {{"decade/20250818T070000Z", "2025-08-18T07:00:00Z", "2025-08-18T08:00:00Z"}}},
        {"series begun ten years ago, off day", QDate(2025, 8, 19), berlin, {"decade"}, {}},
        // A reading the clocks skip keeps the offset from before the gap; a repeated one is its
        // first instant. The skipped day's 09:00 is the next day's 09:00, one occurrence.
        {"daily series before the day the zone skipped", QDate(2011, 12, 29), "Pacific/Apia", {"apia-daily"},
         {{"apia-daily/20111229T190000Z", "2011-12-29T19:00:00Z", "2011-12-29T20:00:00Z"}}},
        {"daily series after the day the zone skipped", QDate(2011, 12, 31), "Pacific/Apia", {"apia-daily"},
         {{"apia-daily/20111230T190000Z", "2011-12-30T19:00:00Z", "2011-12-30T20:00:00Z"}}},
        {"reading in the spring gap", QDate(2025, 3, 30), berlin, {"small-hours"},
         {{"small-hours/20250330T013000Z", "2025-03-30T01:30:00Z", "2025-03-30T02:30:00Z"}}},
        {"reading in the repeated autumn hour", QDate(2025, 10, 26), berlin, {"small-hours"},
         {{"small-hours/20251026T003000Z", "2025-10-26T00:30:00Z", "2025-10-26T01:30:00Z"}}},
        {"reading in the spring gap of the file's own zone", QDate(2025, 3, 30), berlin, {"own-small-hours"},
         {{"own-small-hours/20250330T013000Z", "2025-03-30T01:30:00Z", "2025-03-30T02:30:00Z"}}},
        {"reading in the repeated autumn hour of the file's own zone", QDate(2025, 10, 26), berlin, {"own-small-hours"},
         {{"own-small-hours/20251026T003000Z", "2025-10-26T00:30:00Z", "2025-10-26T01:30:00Z"}}},
        {"zone named with a leading slash, read in New York", QDate(2025, 8, 21), "America/New_York", {"slash-zone"},
         {{"slash-zone/20250821T070000Z", "2025-08-21T07:00:00Z", "2025-08-21T08:00:00Z"}}},
        {"Berlin morning read in Los Angeles", QDate(2025, 8, 19), "America/Los_Angeles", {"berlin-morning"},
         {{"berlin-morning", "2025-08-20T06:00:00Z", "2025-08-20T07:00:00Z"}}},
        {"Berlin morning not on the Los Angeles day after", QDate(2025, 8, 20), "America/Los_Angeles",
         {"berlin-morning"}, {}},
    };
    return days;
}

// One VCALENDAR around some VEVENTs.
inline QByteArray calendarText(const QByteArray& body, const QByteArray& name = {})
{
    // The iCalendar format requires VERSION and PRODID. The body may hold VTIMEZONEs too and must
    // end in CRLF, since END:VCALENDAR is appended directly to it.
    QByteArray text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//KavelWorklog tests//EN\r\n";
    if (!name.isEmpty())
        text += "X-WR-CALNAME:" + name + "\r\n";
    return text + body + "END:VCALENDAR\r\n";
}

} // namespace kavel::test
