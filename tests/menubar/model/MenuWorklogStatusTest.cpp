/*
 * Checks the texts `MenuWorklogStatus` derives from blocks and events: the title for the current
 * activity, the list of daily facts and the meeting text. Each call gets its `now` as an argument,
 * so no clock or store is involved. Expected strings are mostly built with the same `l10n` and
 * formatting helpers the program offers, so the cases pin which message and which numbers are
 * chosen, not the translated wording.
 */
#include "menubar/model/MenuWorklogStatus.h"

#include "domain/timeline/TimelineLogic.h"
#include "foundation/core/Calendar.h"
#include "foundation/core/Unicode.h"
#include "foundation/l10n/AppLocalization.h"
#include "foundation/l10n/PercentText.h"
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

Date at(int hour, int minute = 0, int second = 0)
{
    return Date::fromDateTime(QDateTime(today, QTime(hour, minute, second), berlin));
}

// The shared block, titled as the status texts below expect.
TimeBlock block(int n, std::int64_t start, std::int64_t end, BlockKind kind = BlockKind::logged,
                QString title = QStringLiteral("Review"))
{
    // The title is assigned even when it is null, so passing `QString()` gives an untitled block
    // instead of the default "Review".
    TimeBlock b = test::block(n, start, end, kind);
    b.title = std::move(title);
    return b;
}

const QString dot = QStringLiteral(" \u00B7 ");

// The case tables call `l10n` while they are being built, so the language has to be in place
// before a test body starts; a fixture member sees to that.
struct StatusTexts : ::testing::Test {
    ScopedLanguage french{AppLanguage::fr};
};

// 11:05 is minute 665. A block counts from its start up to but not including its end: 665 to 700
// is current with 35 minutes left, 600 to 665 is over. Of 600 to 700 and 630 to 690 the later
// start is named, with 690 - 665 = 25 minutes left and "+1" for the other; at 11:05:59 it still
// reads 25.
TEST_F(StatusTexts, CurrentActivityNamesTheBlockBegunLastWithRemainingMinutesAndTheOthersCount)
{
    // Logged and running at 11:05, so only the calendar link can keep this block from being
    // current.
    TimeBlock linkedCopy = block(9, 600, 700);
    linkedCopy.sourceCalendarIdentifier = QStringLiteral("work");
    linkedCopy.sourceEventIdentifier = QStringLiteral("e");
    linkedCopy.calendarLinkState = CalendarLinkState::linked;
    // 28 characters, 29 UTF-16 units.
    const QString twentyEight = QStringLiteral("Abcdefghij Abcdefghij Abcd😀x");
    struct Case {
        const char* name;
        std::vector<TimeBlock> blocks;
        Date now;
        bool showsTitles;
        QString expected;
    } const cases[] = {
        {"nothing current gives the fallback", {block(1, 600, 665)}, at(11, 5), true, QStringLiteral("fallback")},
        {"later start wins, one more",
         {block(1, 600, 700, BlockKind::logged, QStringLiteral("Older")), block(2, 630, 690)},
         at(11, 5, 59),
         true,
         unicode::isolated(u"Review") + dot + QStringLiteral("25 min +1")},
        {"equal starts: the one ending first",
         {block(1, 630, 700, BlockKind::logged, QStringLiteral("Long")),
          block(2, 630, 690, BlockKind::logged, QStringLiteral("Short"))},
         at(11, 5),
         true,
         unicode::isolated(u"Short") + dot + QStringLiteral("25 min +1")},
        {"starting at now counts whole",
         {block(1, 665, 700)},
         at(11, 5),
         true,
         unicode::isolated(u"Review") + dot + QStringLiteral("35 min")},
        {"planned, pause and linked copies are never current",
         {block(1, 600, 700, BlockKind::planned), block(2, 600, 700, BlockKind::pause), linkedCopy},
         at(11, 5),
         true,
         QStringLiteral("fallback")},
        {"hidden titles",
         {block(1, 600, 700, BlockKind::logged, QString())},
         at(11, 5),
         false,
         l10n(u"Aktuelle Tätigkeit") + dot + QStringLiteral("35 min")},
        {"blank title",
         {block(1, 600, 700, BlockKind::logged, QStringLiteral(" \n "))},
         at(11, 5),
         true,
         l10n(u"Neue Tätigkeit") + dot + QStringLiteral("35 min")},
        {"white space collapsed, references flattened",
         {block(1, 600, 700, BlockKind::logged, QStringLiteral("  #[Alpha] \n\t @[Bo]  "))},
         at(11, 5),
         true,
         unicode::isolated(u"#Alpha @Bo") + dot + QStringLiteral("35 min")},
        {"28 characters stay whole",
         {block(1, 600, 700, BlockKind::logged, twentyEight)},
         at(11, 5),
         true,
         unicode::isolated(twentyEight) + dot + QStringLiteral("35 min")},
        {"29 characters are cut",
         {block(1, 600, 700, BlockKind::logged, twentyEight + QStringLiteral("y"))},
         at(11, 5),
         true,
         unicode::isolated(u"Abcdefghij Abcdefghij Abcd😀\u2026") + dot + QStringLiteral("35 min")},
    };
    // The length limit counts characters, not UTF-16 units. Of 29 characters the first 27 stay and
    // the ellipsis makes 28. The emoji is the 27th and takes two units, so a cut after 27 units
    // would split it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MenuWorklogStatus::title(c.blocks, c.now, c.showsTitles, QStringLiteral("fallback"), calendar),
                  c.expected);
    }
}

TEST_F(StatusTexts, DailyFactsReportWorkedMissingAndTheShareOfTheWorkingDay)
{
    // The share measures how much of this 540-minute window has passed, not how much was logged:
    // at 10:00 it is 120 / 540, or 22 %, with an hour of work and with none.
    const MinuteRange core{480, 1020};
    const auto worked = [](std::int64_t m) { return l10n(u"Heute bereits %@ protokolliert", {TimelineLogic::durationLabel(m)}); };
    const auto missing = [](std::int64_t m) { return l10n(u"Noch %@ vom Tag nicht getrackt", {TimelineLogic::durationLabel(m)}); };
    const auto share = [](int p) {
        return l10n(u"%@ des Arbeitstags geschafft", {percentText(p, 0, AppLocalization::shared().language())});
    };
    // Takes the place of the worked line when no minute counts as work, so a list never opens with
    // a duration of zero.
    const QString nothing = l10n(u"Heute noch nichts protokolliert");
    struct Case {
        const char* name;
        std::vector<TimeBlock> blocks;
        Date now;
        bool workingDay;
        QStringList expected;
    } const cases[] = {
        {"before the core window", {}, at(7), true, {nothing, share(0)}},
        {"half the day, a block clipped at now", {block(1, 480, 800)}, at(12, 30), true, {worked(270), share(50)}},
        {"gap before a block", {block(1, 540, 600)}, at(10), true, {worked(60), missing(60), share(22)}},
        // 8:00 to 8:01 of 540 minutes is 0.185 %: nearest whole number.
        {"rounds to the nearest", {block(1, 480, 485)}, at(8, 5), true, {worked(5), share(1)}},
        {"after the core window", {block(1, 480, 1020)}, at(18), true, {worked(540), share(100)}},
        {"day off: nothing missing, no share", {block(1, 600, 630)}, at(12), false, {worked(30)}},
        {"pause and planned blocks are no work",
         {block(1, 480, 540, BlockKind::pause), block(2, 540, 600, BlockKind::planned)}, at(10), true,
         {nothing, missing(60), share(22)}},
    };
    // The order is worked, missing, share, and a missing time of zero is left out. At 12:30,
    // minute 750, the block from 480 to 800 counts 270 minutes, half of 540, and leaves no gap. At
    // 10:00 a block from 540 to 600 leaves 480 to 540 missing. At 18:00 the share stops at 100,
    // and five minutes of 540 are 0.93 %, shown as 1.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MenuWorklogStatus::dailyFacts(c.blocks, c.now, c.workingDay, core, calendar), c.expected);
    }
    // 8:00 to 8:03 is 0.56 %, 8:00 to 8:02:59 still 8:02 (seconds are dropped).
    EXPECT_EQ(MenuWorklogStatus::dailyFacts({}, at(8, 3), true, core, calendar).last(), share(1));
    // On a working day the share is the last fact, hence `last()`. Two whole minutes are 0.37 %
    // and round to 0; with the 59 seconds included it would be 0.55 % and round to 1.
    EXPECT_EQ(MenuWorklogStatus::dailyFacts({}, at(8, 2, 59), true, core, calendar).last(), share(0));
}

// A coming meeting hides the running ones and their count. Without one, the text names Daily, the
// earlier of the two running, whereas the activity title prefers the block begun last.
TEST_F(StatusTexts, MeetingTextPrefersTheNextMeetingAndCountsOthersRunning)
{
    // The half minute makes the rounding visible, which goes up: 14:00 is 7 minutes 30 seconds
    // away and reads 8, 13:53 is 30 seconds away and reads 1, and 13:53:31 is 61 seconds away and
    // reads 2.
    const Date now = at(13, 52, 30);
    const CalendarEventSnapshot next = meeting("Planning", at(14), at(15));
    const CalendarEventSnapshot soon = meeting("Soon", at(13, 53), at(14));
    const CalendarEventSnapshot almost = meeting("Almost", at(13, 53, 31), at(14));
    const CalendarEventSnapshot running = meeting("Daily", at(13, 30), at(14, 30));
    const CalendarEventSnapshot other = meeting("Other", at(13, 45), at(14, 30));
    const QString nextName = l10n(u"Nächster Termin");
    struct Case {
        const char* name;
        std::vector<CalendarEventSnapshot> events;
        bool showsTitles;
        // Puts a warning sign before the text and changes nothing else. Without events the result
        // is still nullopt, so staleness alone shows nothing.
        bool stale;
        std::optional<QString> expected;
    } const cases[] = {
        {"titles hidden", {next}, false, false, l10n(u"In %@ Min.", {QStringLiteral("8")}) + dot + nextName},
        {"stale",
         {next},
         false,
         true,
         QStringLiteral("\u26A0\uFE0E ") + l10n(u"In %@ Min.", {QStringLiteral("8")}) + dot + nextName},
        {"30 seconds away",
         {soon},
         true,
         false,
         l10n(u"In %@ Min.", {QStringLiteral("1")}) + dot + unicode::isolated(u"Soon")},
        {"61 seconds away",
         {almost},
         true,
         false,
         l10n(u"In %@ Min.", {QStringLiteral("2")}) + dot + unicode::isolated(u"Almost")},
        {"two running, none next",
         {running, other},
         true,
         false,
         l10n(u"Jetzt") + dot + unicode::isolated(u"Daily") + QStringLiteral(" +1")},
        {"running hidden", {running}, false, false, l10n(u"Jetzt") + dot + l10n(u"Aktueller Termin")},
        {"next one wins, no count",
         {running, other, next},
         true,
         false,
         l10n(u"In %@ Min.", {QStringLiteral("8")}) + dot + unicode::isolated(u"Planning")},
        {"no events", {}, true, true, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The agenda and the text get the same `now`, so which meeting is running or next and the
        // minutes counted to it refer to one instant.
        EXPECT_EQ(MenuWorklogStatus::meetingTitle(CalendarAgenda(c.events, now), now, c.showsTitles, c.stale),
                  c.expected);
    }
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
