/*
 * Checks how `MenuAgendaRow::rows` merges worklog blocks and calendar events into one sorted list,
 * and what each row then gives as title, note, symbol and meeting link. Blocks are built in
 * minutes from midnight and events from Berlin instants, so 540 and `at(9)` name the same moment
 * on an ordinary day. `copyOf` links a block to an event; whether that event still gets a row of
 * its own depends on the calendar identifier passed to `rows`. Order is compared through row ids,
 * which start with `block-` or `event-`.
 */
#include "menubar/model/MenuAgendaRow.h"

#include "foundation/core/Calendar.h"
#include "foundation/core/UuidText.h"
#include "foundation/l10n/AppLocalization.h"
#include "support/TestBlocks.h"
#include "support/TestEvents.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace test;

const QTimeZone berlin(QByteArrayLiteral("Europe/Berlin"));
const Calendar calendar(berlin);
const QDate today(2026, 3, 4);

// Hours run from 0 to 23, since QTime has no 24:00; the end of a day is written as `at(0, 0,
// today.addDays(1))`.
Date at(int hour, int minute = 0, QDate day = today)
{
    return Date::fromDateTime(QDateTime(day, QTime(hour, minute), berlin));
}

// The shared block, with a title of its own when given.
TimeBlock block(int n, std::int64_t start, std::int64_t end, BlockKind kind = BlockKind::logged, QString title = {})
{
    // A null title keeps the shared block's own, while an empty literal is not null and replaces
    // it. The untitled block further down relies on that difference.
    TimeBlock b = test::block(n, start, end, kind);
    if (!title.isNull())
        b.title = std::move(title);
    return b;
}

// Takes the block by value, so the caller's own stays unlinked. The kind is left alone too, which
// lets a test link a planned or a logged block alike.
TimeBlock copyOf(TimeBlock b, const char* calendarID, const char* eventID)
{
    b.sourceCalendarIdentifier = QString::fromUtf8(calendarID);
    b.sourceEventIdentifier = QString::fromUtf8(eventID);
    b.calendarLinkState = CalendarLinkState::linked;
    return b;
}

QStringList ids(const std::vector<MenuAgendaRow>& rows)
{
    QStringList result;
    for (const MenuAgendaRow& row : rows)
        result << row.id;
    return result;
}

QString blockID(int n)
{
    // The zero times are placeholders: the id has to depend on `n` alone, or this would not match
    // rows built from blocks with real times.
    return QStringLiteral("block-") + uuidText(block(n, 0, 0).id);
}

const QString teams = QStringLiteral("https://teams.live.com/meet/9876543");

// With "work" selected, the stand-up loses its row to blocks 1 and 2, while the review keeps its
// own after block 3, as both start at minute 660. With "private" it is the other way round.
// Without a calendar nothing can match, so both events stay visible beside their copies.
TEST(MenuAgendaRow, CopiesHideTheirEventOnlyWhenSourceAndIdentifierMatch)
{
    const CalendarEventSnapshot standup = meeting("standup", at(9), at(9, 15));
    const CalendarEventSnapshot review = meeting("review", at(11), at(12));
    const std::vector<CalendarEventSnapshot> events{standup, review};
    const std::vector<TimeBlock> blocks{copyOf(block(1, 540, 555), "work", "standup"),
                                        copyOf(block(2, 540, 555, BlockKind::logged), "work", "standup"),
                                        copyOf(block(3, 660, 720), "private", "review")};
    struct Case {
        const char* name;
        std::optional<QString> source;
        QStringList expected;
    } const cases[] = {
        // Both copies carry the stand-up; the review copy came from another calendar.
        {"selected calendar", QStringLiteral("work"),
         {blockID(1), blockID(2), blockID(3), QStringLiteral("event-") + review.agendaIdentifier()}},
        {"no calendar", std::nullopt,
         {blockID(1), blockID(2), QStringLiteral("event-") + standup.agendaIdentifier(), blockID(3),
          QStringLiteral("event-") + review.agendaIdentifier()}},
        {"other calendar", QStringLiteral("private"),
         {blockID(1), blockID(2), QStringLiteral("event-") + standup.agendaIdentifier(), blockID(3)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<MenuAgendaRow> rows = MenuAgendaRow::rows(blocks, events, c.source, at(8), calendar);
        EXPECT_EQ(ids(rows), c.expected);
    }
    const std::vector<MenuAgendaRow> rows = MenuAgendaRow::rows(blocks, events, QStringLiteral("work"), at(8), calendar);
    // A hidden event lives on in the rows that replaced it, duplicates included, so a copy can
    // still take its symbol and link from there.
    EXPECT_EQ(rows[0].event, standup);
    EXPECT_EQ(rows[1].event, standup);
    EXPECT_FALSE(rows[2].event);
}

// The input is out of order on purpose. Block 3 starts at 540 and leads. Three rows start at 600:
// block 2 and the first event both end at 630, so the block goes first, and block 1 follows
// because it ends at 660. The event at 14:00 comes last.
TEST(MenuAgendaRow, SortsByStartEndAndIdWithBlocksBeforeEventsAtEqualTimes)
{
    const CalendarEventSnapshot first = meeting("repeat", at(10), at(10, 30));
    const CalendarEventSnapshot second = meeting("repeat", at(14), at(14, 30));
    const std::vector<MenuAgendaRow> rows = MenuAgendaRow::rows(
        {block(2, 600, 630), block(1, 600, 660), block(3, 540, 600)}, {second, first}, QStringLiteral("work"), at(8),
        calendar);
    EXPECT_EQ(ids(rows), (QStringList{blockID(3), blockID(2), QStringLiteral("event-") + first.agendaIdentifier(),
                                      blockID(1), QStringLiteral("event-") + second.agendaIdentifier()}));
    // Both events were made with the identifier "repeat", so the row id must also reflect
    // something that differs between occurrences, or two rows would share one id.
    EXPECT_NE(rows[2].id, rows[4].id);
    // A row made from an event alone has the calendar kind, no block id and an empty note.
    EXPECT_EQ(rows[4].kind, BlockKind::calendar);
    EXPECT_FALSE(rows[4].blockID);
    EXPECT_TRUE(rows[4].note.isEmpty());
}

// Blocks hold minutes without a date, so the day comes from `now`. An end past 1440 is held at the
// next midnight: 1500 gives the same end as 1440, not 01:00 on the following day.
TEST(MenuAgendaRow, PlacesMinutesOnTheDayOfNow)
{
    struct Case {
        const char* name;
        QDate day;
        std::int64_t start, end;
        Date expectedStart, expectedEnd;
    } const cases[] = {
        {"ends at midnight", today, 1380, 1440, at(23), at(0, 0, today.addDays(1))},
        {"ends a minute before", today, 1380, 1439, at(23), at(23, 59)},
        {"beyond the day", today, 1380, 1500, at(23), at(0, 0, today.addDays(1))},
        // Clocks skip 02:00 to 03:00: a skipped time is the first time after the gap.
        {"spring forward", QDate(2026, 3, 29), 150, 240, utcInstant("2026-03-29T01:00:00Z"),
         utcInstant("2026-03-29T02:00:00Z")},
        // 02:30 happens twice: the first one counts.
        {"fall back", QDate(2026, 10, 25), 150, 200, utcInstant("2026-10-25T00:30:00Z"),
         utcInstant("2026-10-25T02:20:00Z")},
    };
    // Minutes are wall-clock readings, not elapsed time. On the spring day 150 to 240 reads as 90
    // minutes but lasts 60; on the autumn day 150 to 200 reads as 50 but lasts 110.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<MenuAgendaRow> rows =
            MenuAgendaRow::rows({block(1, c.start, c.end)}, {}, std::nullopt, at(12, 0, c.day), calendar);
        // An assertion rather than an expectation, because the lines below index the first row and
        // must not run on an empty list.
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].start, c.expectedStart);
        EXPECT_EQ(rows[0].end, c.expectedEnd);
    }
}

TEST(MenuAgendaRow, TitlesAndNotesFlattenReferencesAndBlankEventsTakeTheCatalogueTitle)
{
    // The catalogue keys are German, so another language is needed to tell a looked-up title from
    // the bare key; the last expectation depends on it.
    ScopedLanguage french(AppLanguage::fr);
    TimeBlock b = block(1, 600, 660, BlockKind::logged, QStringLiteral("Meeting #[Alpha]"));
    b.note = QStringLiteral("mit @[Reviewer]");
    const TimeBlock untitled = block(2, 700, 710, BlockKind::logged, QStringLiteral(""));
    CalendarEventSnapshot blank = meeting("x", at(13), at(14));
    blank.title = QStringLiteral(" \n ");
    const std::vector<MenuAgendaRow> rows = MenuAgendaRow::rows({b, untitled}, {blank}, std::nullopt, at(8), calendar);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].title, QStringLiteral("Meeting #Alpha"));
    EXPECT_EQ(rows[0].note, QStringLiteral("mit @Reviewer"));
    EXPECT_EQ(rows[1].title, QString());
    EXPECT_EQ(rows[2].title, l10n(u"Kalendertermin"));
    EXPECT_NE(rows[2].title, QStringLiteral("Kalendertermin"));
}

// The kind decides how far a link changes the symbol: a logged block with a link in its note turns
// into "video", whereas a pause keeps its cup and still reports the link. A copy follows its
// event, so even a planned block shows "video" when the meeting has a link.
TEST(MenuAgendaRow, SymbolAllDayAndLinkFollowTheRowsEventThenItsNote)
{
    const CalendarEventSnapshot withLink = meeting("call", at(10), at(11), teams);
    CalendarEventSnapshot allDay = meeting("holiday", at(0), at(0, 0, today.addDays(1)));
    allDay.isAllDay = true;
    TimeBlock linkedPause = block(5, 600, 660, BlockKind::pause);
    linkedPause.note = teams;
    TimeBlock loggedWithLink = block(6, 600, 660, BlockKind::logged);
    // The words around the address check that the link is cut out of the note: the expected result
    // is `teams` alone.
    loggedWithLink.note = QStringLiteral("Einwahl: ") + teams + QStringLiteral(" danach");
    struct Case {
        const char* name;
        std::vector<TimeBlock> blocks;
        std::vector<CalendarEventSnapshot> events;
        QString symbol;
        bool allDay;
        std::optional<QString> link;
    } const cases[] = {
        {"copy of a meeting, whatever its kind", {copyOf(block(1, 600, 660, BlockKind::planned), "work", "call")},
         {withLink}, QStringLiteral("video"), false, teams},
        {"event row with link", {}, {withLink}, QStringLiteral("video"), false, teams},
        {"event without link", {}, {meeting("plain", at(10), at(11), QStringLiteral("no link"))},
         QStringLiteral("calendar"), false, std::nullopt},
        {"planned block", {block(2, 600, 660, BlockKind::planned)}, {}, QStringLiteral("calendar"), false, std::nullopt},
        {"calendar block", {block(2, 600, 660, BlockKind::calendar)}, {}, QStringLiteral("calendar"), false, std::nullopt},
        {"logged block", {block(3, 600, 660)}, {}, QStringLiteral("checkmark.circle"), false, std::nullopt},
        {"logged block with a link in its note", {loggedWithLink}, {}, QStringLiteral("video"), false, teams},
        {"pause with a link", {linkedPause}, {}, QStringLiteral("cup.and.saucer"), false, teams},
        {"all-day event", {}, {allDay}, QStringLiteral("calendar"), true, std::nullopt},
        {"copy of an all-day event", {copyOf(block(4, 0, 1440, BlockKind::calendar), "work", "holiday")}, {allDay},
         QStringLiteral("calendar"), false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<MenuAgendaRow> rows =
            MenuAgendaRow::rows(c.blocks, c.events, QStringLiteral("work"), at(8), calendar);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].symbol(), c.symbol);
        // True for the event's own row only. The copy covers 0 to 1440 and has the all-day event
        // behind it, yet counts as a timed block.
        EXPECT_EQ(rows[0].isAllDay(), c.allDay);
        const std::optional<MeetingLink> link = rows[0].meetingLink();
        // Turns a found link into its text and a missing one into nullopt, so one expectation
        // covers both outcomes.
        EXPECT_EQ(link ? std::optional(link->url.toString()) : std::nullopt, c.link);
    }
    // An event row takes its times from the event's own instants, so midnight to midnight comes
    // through unchanged.
    const std::vector<MenuAgendaRow> allDayRows = MenuAgendaRow::rows({}, {allDay}, std::nullopt, at(8), calendar);
    EXPECT_EQ(allDayRows[0].start, allDay.startDate);
    EXPECT_EQ(allDayRows[0].end, allDay.endDate);
}

TEST(MenuAgendaRow, ACopyOffersItsEventsLinkBeforeOneInItsOwnNote)
{
    const QString zoom = QStringLiteral("https://us02web.zoom.us/j/81234567890");
    TimeBlock copy = copyOf(block(1, 600, 660, BlockKind::calendar), "work", "call");
    copy.note = zoom;
    // The copy and its note stay fixed and only the event varies, so a different answer can only
    // come from the event: its link wins when it has one, and the note's is the fallback.
    const auto link = [&](const CalendarEventSnapshot& e) {
        const std::vector<MenuAgendaRow> rows = MenuAgendaRow::rows({copy}, {e}, QStringLiteral("work"), at(8), calendar);
        // `at(0)` throws on an empty list. The fatal gtest assertions cannot be used here, as they
        // return void and this lambda returns a string.
        const std::optional<MeetingLink> found = rows.at(0).meetingLink();
        return found ? found->url.toString() : QString();
    };
    EXPECT_EQ(link(meeting("call", at(10), at(11), teams)), teams);
    EXPECT_EQ(link(meeting("call", at(10), at(11))), zoom);
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
