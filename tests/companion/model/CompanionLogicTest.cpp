/*
 * Checks how a reviewed session turns into bookable day blocks, and the small calculations around
 * it: booking ids, documented minutes, duration labels and error texts. Booking validates the
 * session first, then cuts each interval at local midnights and gives each piece an id derived
 * from the interval and the day. It either returns the blocks or throws a CompanionError, so the
 * tests compare whole results on one side and the error case on the other. Most sessions come from
 * reviewSession, which supplies a session ready to book unless a test changes it.
 */
#include "companion/model/CompanionLogic.h"

#include "CompanionTestSupport.h"
#include "companion/model/CompanionError.h"
#include "support/TestSupport.h"
#include "foundation/l10n/AppLocalization.h"

#include <gtest/gtest.h>

#include <limits>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using test::berlinMidnight;
using test::berlinTime;
using test::interval;

// The return after ADD_FAILURE is needed only to give the function a value. No caller expects
// busy, so a booking that wrongly succeeds fails the caller's comparison as well.
CompanionError::Case errorOf(const CompanionSession& s)
{
    try {
        CompanionLogic::bookings(s);
    } catch (const CompanionError& e) {
        return e.kase();
    }
    ADD_FAILURE() << "booking did not fail";
    return CompanionError::Case::busy;
}

// Holds just the day and minutes of a booking, so the split can be compared without the ids and
// texts of the full block.
struct Segment {
    Date day;
    std::int64_t start;
    std::int64_t end;
    friend bool operator==(const Segment&, const Segment&) = default;
};

std::vector<Segment> segments(const std::vector<CompanionBooking>& bookings)
{
    std::vector<Segment> out;
    for (const CompanionBooking& b : bookings)
        out.push_back({b.day, b.block.startMinute, b.block.endMinute});
    return out;
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Segment.
// Without it a failed comparison would print the raw bytes of the struct.
void PrintTo(const Segment& s, std::ostream* os)
{
    *os << s.day.seconds << ' ' << s.start << '-' << s.end;
}

TEST(CompanionLogic, IntervalsAreSplitAtMidnightsOnWholeMinutes)
{
    struct Case {
        const char* name;
        Date start;
        Date end;
        std::vector<Segment> expected;
    };
    // Minutes count from local midnight, and an end at midnight is written as 1440 of the day
    // before, not as an empty block on the next day. So 23:30 to 00:30 gives 1410-1440 and 0-30.
    // Rounding works on each end separately: 09:00:29 becomes 540 and 09:01:31 becomes 542, two
    // minutes for a stretch of 62 seconds.
    const Case cases[] = {
        {"across one midnight", berlinTime(2025, 3, 3, 23, 30), berlinTime(2025, 3, 4, 0, 30),
         {{berlinMidnight(2025, 3, 3), 1410, 1440}, {berlinMidnight(2025, 3, 4), 0, 30}}},
        {"ending at midnight", berlinTime(2025, 3, 3, 22, 0), berlinTime(2025, 3, 4, 0, 0),
         {{berlinMidnight(2025, 3, 3), 1320, 1440}}},
        {"starting at midnight", berlinTime(2025, 3, 4, 0, 0), berlinTime(2025, 3, 4, 1, 0),
         {{berlinMidnight(2025, 3, 4), 0, 60}}},
        {"over two midnights", berlinTime(2025, 3, 3, 22, 0), berlinTime(2025, 3, 5, 2, 0),
         {{berlinMidnight(2025, 3, 3), 1320, 1440}, {berlinMidnight(2025, 3, 4), 0, 1440},
          {berlinMidnight(2025, 3, 5), 0, 120}}},
        {"seconds rounded to the nearest minute", berlinTime(2025, 3, 3, 9, 0, 29), berlinTime(2025, 3, 3, 9, 1, 31),
         {{berlinMidnight(2025, 3, 3), 540, 542}}},
        {"half minutes round up", berlinTime(2025, 3, 3, 9, 0, 30), berlinTime(2025, 3, 3, 9, 1, 30),
         {{berlinMidnight(2025, 3, 3), 541, 542}}},
    };
    for (const Case& c : cases) {
        const CompanionSession s = test::reviewSession({interval(1, c.start, c.end)});
        const std::vector<CompanionBooking> bookings = CompanionLogic::bookings(s);
        EXPECT_EQ(segments(bookings), c.expected) << c.name;
        // The id depends on the day as well, so the pieces of one interval get different ids.
        for (const CompanionBooking& b : bookings)
            EXPECT_EQ(b.block.id, CompanionLogic::bookingID(s.intervals[0], b.day)) << c.name;
    }
}

TEST(CompanionLogic, BookingFailsWithTheFirstProblemAndReturnsNothing)
{
    const Date nine = berlinTime(2025, 3, 3, 9, 0);
    const Date ten = berlinTime(2025, 3, 3, 10, 0);
    struct Case {
        const char* name;
        CompanionSession session;
        CompanionError::Case error;
    };
    // Takes the session by value, so each case edits its own copy and the table can be built from
    // expressions.
    const auto with = [](CompanionSession s, auto change) {
        change(s);
        return s;
    };
    // The minimum of one minute is measured before rounding: 59.9 seconds would round to the block
    // 540-541 and still fails. It holds for pauses as for work. An interval across a clock change
    // is refused because elapsed time and wall clock differ: 01:00 to 09:00 on 30 March is seven
    // hours, though the minutes of the day suggest eight.
    const Case cases[] = {
        {"not in review", with(test::reviewSession({interval(1, nine, ten)}),
                               [](CompanionSession& s) { s.phase = CompanionPhase::ready; }),
         CompanionError::Case::invalid},
        {"no intervals", test::reviewSession({}), CompanionError::Case::invalid},
        // The structural check comes before the title.
        {"blank title and an open interval",
         with(test::reviewSession({interval(1, nine, std::nullopt)}),
              [&](CompanionSession& s) {
                  s.title = QStringLiteral("  ");
                  // The checkpoint lies after the interval's start, so the open interval in review
                  // is the structural fault here, not its place relative to the checkpoint.
                  s.checkpoint = ten;
              }),
         CompanionError::Case::invalid},
        {"blank title", with(test::reviewSession({interval(1, nine, ten)}),
                             [](CompanionSession& s) { s.title = QStringLiteral("\n "); }),
         CompanionError::Case::title},
        {"59.9 seconds", test::reviewSession({interval(1, nine, nine.addingSeconds(59.9))}),
         CompanionError::Case::shortInterval},
        {"30-second pause between work",
         test::reviewSession({interval(1, nine, ten), interval(2, ten, ten.addingSeconds(30), true),
                              interval(3, ten.addingSeconds(30), berlinTime(2025, 3, 3, 11, 0))}),
         CompanionError::Case::shortInterval},
        {"DST begins during the interval",
         test::reviewSession({interval(1, berlinTime(2025, 3, 30, 1, 0), berlinTime(2025, 3, 30, 9, 0))}),
         CompanionError::Case::invalid},
        {"DST ends during the interval",
         test::reviewSession({interval(1, berlinTime(2025, 10, 25, 20, 0), berlinTime(2025, 10, 26, 20, 0))}),
         CompanionError::Case::invalid},
        {"beyond the range of dates", test::reviewSession({interval(1, nine, Date{1e18})}),
         CompanionError::Case::invalid},
        // A damaged journal must not book hundreds of thousands of days.
        {"an interval over four centuries", test::reviewSession({interval(1, nine, berlinTime(2425, 3, 3, 10, 0))}),
         CompanionError::Case::invalid},
    };
    for (const Case& c : cases)
        EXPECT_EQ(errorOf(c.session), c.error) << c.name;
}

TEST(CompanionLogic, ASessionBooksAtMostTheLimitOfBlocks)
{
    // Each interval crosses one midnight and books two blocks.
    const auto crossings = [](std::size_t count) {
        // Two minutes around midnight, 23:59 to 00:01, give one block of a minute on each side.
        // The intervals are a day apart, so they do not overlap, and they stay clear of the night
        // hour in which Berlin changes its clocks, so no other rule can refuse the session.
        std::vector<CompanionInterval> intervals;
        const QDate first(2025, 1, 1);
        for (std::size_t i = 0; i < count; ++i) {
            const QDate day = first.addDays(qint64(i));
            const QDate next = day.addDays(1);
            intervals.push_back({QUuid::createUuid(),
                                 berlinTime(day.year(), day.month(), day.day(), 23, 59),
                                 berlinTime(next.year(), next.month(), next.day(), 0, 1), i % 2 == 1});
        }
        return test::reviewSession(std::move(intervals));
    };
    // Half the limit in intervals gives exactly the limit in blocks, which holds only while
    // maxBookings is even. One more interval goes two blocks over, and the whole booking fails
    // instead of being cut short.
    EXPECT_EQ(CompanionLogic::bookings(crossings(CompanionLogic::maxBookings / 2)).size(), CompanionLogic::maxBookings);
    EXPECT_EQ(errorOf(crossings(CompanionLogic::maxBookings / 2 + 1)), CompanionError::Case::invalid);
}

TEST(CompanionLogic, MeetingSessionGivesTheBaselineIdToItsFirstWorkBlockOnly)
{
    const Date nine = berlinTime(2025, 3, 3, 9, 0);
    // The session opens with a pause on purpose: the baseline id must go to the first work block,
    // not to the first block. In minutes of the day the pieces are 540-570 pause, 570-600 work,
    // 600-610 pause and 610-640 work.
    CompanionSession s = test::reviewSession({interval(1, nine, nine.addingSeconds(1800), true),
                                              interval(2, nine.addingSeconds(1800), nine.addingSeconds(3600)),
                                              interval(3, nine.addingSeconds(3600), nine.addingSeconds(4200), true),
                                              interval(4, nine.addingSeconds(4200), nine.addingSeconds(6000))});
    s.note = QStringLiteral("Protokoll");
    s.references = QStringLiteral("@[Anna]");
    TimeBlock baseline;
    baseline.id = test::companionId(42);
    baseline.kind = BlockKind::calendar;
    baseline.sourceCalendarIdentifier = QStringLiteral("cal-1");
    baseline.sourceEventIdentifier = QStringLiteral("event-7");
    baseline.calendarLinkState = CalendarLinkState::linked;
    s.calendarBaseline = baseline;

    // The pause title is translated when the block is booked, so the language has to be set before
    // bookings runs and must still hold when the expected text is looked up.
    test::ScopedLanguage language(AppLanguage::fr);
    const std::vector<CompanionBooking> bookings = CompanionLogic::bookings(s);
    ASSERT_EQ(bookings.size(), 4u);
    const Date day = berlinMidnight(2025, 3, 3);

    // A pause takes neither the session's note nor the calendar source, and its id is derived as
    // usual even though the session has a baseline.
    const TimeBlock& pause = bookings[0].block;
    EXPECT_EQ(pause.kind, BlockKind::pause);
    EXPECT_EQ(pause.title, l10n(u"Pause"));
    EXPECT_TRUE(pause.note.isEmpty());
    EXPECT_EQ(pause.id, CompanionLogic::bookingID(s.intervals[0], day));
    EXPECT_FALSE(pause.sourceCalendarIdentifier);
    EXPECT_FALSE(pause.calendarLinkState);

    // Reusing the baseline id lets this block stand for the calendar entry it came from. The note
    // is the session's note and its references, joined by a line break.
    const TimeBlock& firstWork = bookings[1].block;
    EXPECT_EQ(firstWork.id, baseline.id);
    EXPECT_EQ(firstWork.kind, BlockKind::logged);
    EXPECT_EQ(firstWork.title, s.title);
    EXPECT_EQ(firstWork.note, QStringLiteral("Protokoll\n@[Anna]"));
    EXPECT_EQ(firstWork.startMinute, 570);
    EXPECT_EQ(firstWork.endMinute, 600);
    EXPECT_EQ(firstWork.sourceCalendarIdentifier, QStringLiteral("cal-1"));
    EXPECT_EQ(firstWork.sourceEventIdentifier, QStringLiteral("event-7"));
    // The baseline was linked, but a booked block keeps the source identifiers and becomes
    // detached.
    EXPECT_EQ(firstWork.calendarLinkState, CalendarLinkState::detached);

    EXPECT_EQ(bookings[2].block.kind, BlockKind::pause);
    const TimeBlock& secondWork = bookings[3].block;
    // A baseline id on this block too would give two blocks the same id, so later work falls back
    // to the derived one.
    EXPECT_EQ(secondWork.id, CompanionLogic::bookingID(s.intervals[3], day));
    EXPECT_EQ(secondWork.calendarLinkState, CalendarLinkState::detached);
    EXPECT_EQ(secondWork.sourceEventIdentifier, QStringLiteral("event-7"));

    // The same unchanged session books to the same ids again.
    EXPECT_EQ(CompanionLogic::bookings(s), bookings);
}

// The id is the first 16 bytes of the digest as they are, with no UUID version or variant bits
// set. The hashed text has the interval id in upper case, a colon and the day in whole Unix
// seconds. A change to any of this would give the same interval and day a new id.
TEST(CompanionLogic, BookingIdIsTheHeadOfTheSha256OfIntervalAndDay)
{
    CompanionInterval i;
    i.id = *parseUuid(u"7a2b3c4d-5e6f-4071-8293-a4b5c6d7e8f9");
    // Digests computed independently: SHA-256 of "7A2B3C4D-5E6F-4071-8293-A4B5C6D7E8F9:1740956400"
    // and of the same id with ":-86400".
    EXPECT_EQ(uuidText(CompanionLogic::bookingID(i, berlinMidnight(2025, 3, 3))),
              QStringLiteral("35220CAD-7ECA-CB7A-4037-4771E693E0C9"));
    // The fraction is cut toward zero: -86400.75 hashes as -86400, where rounding down would give
    // -86401.
    EXPECT_EQ(uuidText(CompanionLogic::bookingID(i, Date::fromUnixSeconds(-86400.75))),
              QStringLiteral("4C00039A-84BA-5E00-709B-08E774156EC9"));
    EXPECT_NE(CompanionLogic::bookingID(i, berlinMidnight(2025, 3, 4)),
              CompanionLogic::bookingID(i, berlinMidnight(2025, 3, 3)));
    // Days that no caller passes still give an id instead of undefined behaviour.
    EXPECT_FALSE(CompanionLogic::bookingID(i, Date{std::numeric_limits<double>::quiet_NaN()}).isNull());
    EXPECT_FALSE(CompanionLogic::bookingID(i, Date{std::numeric_limits<double>::infinity()}).isNull());
}

TEST(CompanionLogic, DocumentedMinutesCountLoggedAndPauseMinutesOnce)
{
    const auto block = [](std::int64_t start, std::int64_t end, BlockKind kind) {
        TimeBlock b;
        b.startMinute = start;
        b.endMinute = end;
        b.kind = kind;
        return b;
    };
    // The logged block 540-600 and the pause 570-630 overlap by 30 minutes, which count once: 540
    // to 630 makes 90. Planned and calendar blocks add nothing although they fill the day, and the
    // block from 700 to 690 runs backwards and is ignored.
    const std::vector<TimeBlock> blocks{block(540, 600, BlockKind::logged), block(570, 630, BlockKind::pause),
                                        block(0, 1440, BlockKind::planned), block(0, 1440, BlockKind::calendar),
                                        block(700, 690, BlockKind::logged)};
    EXPECT_EQ(CompanionLogic::documentedMinutes(blocks, 0, 1440), 90);
    EXPECT_EQ(CompanionLogic::documentedMinutes(blocks, 600, 600), 0);
    // An empty or reversed window gives zero, never a negative count.
    EXPECT_EQ(CompanionLogic::documentedMinutes(blocks, 590, 575), 0);
    EXPECT_EQ(CompanionLogic::documentedMinutes(blocks, 580, 610), 30);
    const std::int64_t lo = std::numeric_limits<std::int64_t>::min();
    const std::int64_t hi = std::numeric_limits<std::int64_t>::max();
    // The full span is larger than a 64-bit signed integer can hold, and a plain subtraction would
    // overflow. The result is capped at the largest value instead.
    EXPECT_EQ(CompanionLogic::documentedMinutes({block(lo, hi, BlockKind::logged)}, lo, hi), hi);
}

TEST(CompanionLogic, DurationLabelPrintsWholeSecondsWithUncappedHours)
{
    // Fractions are cut off, so 3725.9 gives 3600 + 120 + 5 and 59.999 stays at 59. Negative
    // values and NaN print as zero. 1e300 is capped at the largest 64-bit integer before the
    // split, since converting a double beyond that range is undefined; 9223372036854775807 seconds
    // are 2562047788015215 hours, 30 minutes and 7 seconds.
    const std::pair<double, const char*> cases[] = {
        {3725.9, "01:02:05"},   {-5, "00:00:00"},          {360'000, "100:00:00"}, {59.999, "00:00:59"},
        {0, "00:00:00"},        {std::numeric_limits<double>::quiet_NaN(), "00:00:00"},
        {1e300, "2562047788015215:30:07"},
    };
    for (const auto& [seconds, label] : cases)
        EXPECT_EQ(CompanionLogic::durationLabel(seconds), QString::fromLatin1(label)) << seconds;
}

TEST(CompanionLogic, EveryErrorHasItsOwnRenderedMessage)
{
    // The expected texts are looked up while the table is built, so the language must be set
    // before it.
    test::ScopedLanguage language(AppLanguage::en);
    using Case = CompanionError::Case;
    const std::pair<Case, QString> cases[] = {
        {Case::invalid, l10n(u"Dieser Begleiter-Abschnitt muss zeitlich geprüft werden.")},
        {Case::shortInterval,
         l10n(u"Ein Abschnitt ist kürzer als eine Minute. Zeit prüfen oder den Abschnitt bewusst verwerfen.")},
        {Case::title, l10n(u"Ergänze vor dem Speichern eine Tätigkeit.")},
        {Case::conflict, l10n(u"Die erfasste Zeit überschneidet sich mit einem Eintrag. Prüfe die Zeit im Begleiter.")},
        {Case::changedCalendar, l10n(u"Der Kalendereintrag wurde inzwischen geändert. Öffne ihn im Arbeitsjournal und "
                                     u"prüfe die Zeiten.")},
        {Case::busy, l10n(u"Schließe zuerst die offene Bearbeitung im Hauptfenster ab.")},
    };
    for (const auto& [c, message] : cases) {
        EXPECT_EQ(CompanionError(c).description(), message);
        EXPECT_FALSE(message.isEmpty());
    }
}

} // namespace
} // namespace kavel
