#include "domain/features/ReminderEngine.h"

#include "foundation/core/Calendar.h"
#include "foundation/l10n/AppLocalization.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <limits>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

const Calendar berlin(QTimeZone("Europe/Berlin"));
const QDate monday(2026, 3, 2);
const MinuteRange core{480, 1020};

Date at(int hour, int minute, QDate day = monday)
{
    return berlin.dateAt(day, hour, minute);
}

OpenSlot missing(std::int64_t start, std::int64_t end, const QString& hint = QStringLiteral("hint"))
{
    return OpenSlot{start, end, hint, OpenSlotKind::missing()};
}

TimeBlock block(std::int64_t start, std::int64_t end, BlockKind kind)
{
    TimeBlock b;
    b.id = QUuid::createUuid();
    b.startMinute = start;
    b.endMinute = end;
    b.kind = kind;
    return b;
}

ReminderSettings enabledSettings(std::int64_t interval = 30)
{
    ReminderSettings s;
    s.enabled = true;
    s.interval = interval;
    return s;
}

class ReminderEngineTest : public ::testing::Test {
protected:
    std::optional<ReminderDecision> check(Date now, const std::vector<OpenSlot>& slots = {},
                                          const std::vector<TimeBlock>& blocks = {}, bool busy = false)
    {
        return engine.evaluate(now, settings, core, slots, blocks, busy, berlin);
    }

    ReminderEngine engine;
    ReminderSettings settings = enabledSettings();
};

TEST_F(ReminderEngineTest, FirstCheckOfTheDayIsDueAndThenEveryInterval)
{
    EXPECT_FALSE(check(at(8, 5), {missing(480, 485)})); // due, but only 5 minutes behind now
    EXPECT_EQ(engine.observedDay, berlin.startOfDay(monday));
    EXPECT_EQ(engine.settingsSeen, settings);
    EXPECT_EQ(engine.hoursSeen, core);
    EXPECT_EQ(engine.nextDue, at(8, 35));

    EXPECT_FALSE(check(at(8, 34), {missing(480, 514)})); // not yet due
    EXPECT_EQ(engine.nextDue, at(8, 35));

    const auto decision = check(at(8, 35), {missing(480, 515)});
    ASSERT_TRUE(decision);
    EXPECT_EQ(decision->day, berlin.startOfDay(monday));
    EXPECT_EQ(decision->slot, missing(480, 515));
    EXPECT_EQ(engine.nextDue, at(9, 5));
}

TEST_F(ReminderEngineTest, LatestStretchWithFifteenMinutesBehindNowWinsCutOffAtNow)
{
    struct Case {
        std::vector<OpenSlot> slots;
        std::int64_t minute;
        std::optional<OpenSlot> expected;
    };
    const Case cases[] = {
        // The later slot wins although it is shorter; given order does not matter.
        {{missing(660, 690, QStringLiteral("b")), missing(480, 600, QStringLiteral("a"))}, 690,
         missing(660, 690, QStringLiteral("b"))},
        // A slot reaching past now is cut off at now.
        {{missing(600, 720)}, 630, missing(600, 630)},
        // 14 minutes behind now are not enough: the earlier stretch is taken instead.
        {{missing(480, 540), missing(616, 720)}, 630, missing(480, 540)},
        {{missing(615, 720)}, 630, missing(615, 630)},
        {{missing(616, 720)}, 630, std::nullopt},
        // A slot that starts in the future never reminds, even when it is long.
        {{missing(700, 900)}, 630, std::nullopt},
    };
    for (const Case& c : cases) {
        ReminderEngine fresh;
        const Date now = berlin.date(monday, c.minute);
        const auto decision = fresh.evaluate(now, settings, core, c.slots, {}, false, berlin);
        ASSERT_EQ(decision.has_value(), c.expected.has_value()) << c.minute;
        if (decision) {
            EXPECT_EQ(decision->slot, *c.expected);
        }
    }
}

TEST_F(ReminderEngineTest, FinishedCalendarCopyIsReviewedWhenNoTimeIsMissing)
{
    const TimeBlock running = block(580, 660, BlockKind::calendar);
    const TimeBlock logged = block(500, 530, BlockKind::logged);
    const TimeBlock finished = block(540, 600, BlockKind::calendar);
    const auto decision = check(at(10, 0), {}, {running, logged, finished});
    ASSERT_TRUE(decision);
    EXPECT_EQ(decision->slot,
              (OpenSlot{540, 600, l10n(u"Termin prüfen"), OpenSlotKind::calendarReview({finished.id})}));

    // Missing time comes first.
    ReminderEngine other;
    const auto missingFirst =
        other.evaluate(at(10, 0), settings, core, {missing(570, 600)}, {finished}, false, berlin);
    ASSERT_TRUE(missingFirst);
    EXPECT_TRUE(missingFirst->slot.kind.isMissing());
}

TEST_F(ReminderEngineTest, NothingRemindsOutsideItsConditionsAndTheDueTimeStays)
{
    const std::vector<OpenSlot> slots{missing(480, 1020)};
    struct Case {
        const char* what;
        ReminderSettings settings;
        Date now;
        bool busy;
        bool pausedToday;
    };
    ReminderSettings off = enabledSettings();
    off.enabled = false;
    ReminderSettings noMondays = enabledSettings();
    noMondays.weekdays = {1, 3, 4, 5, 6, 7};
    const Case cases[] = {
        {"disabled", off, at(10, 0), false, false},
        {"not a reminder weekday", noMondays, at(10, 0), false, false},
        {"paused today", enabledSettings(), at(10, 0), false, true},
        {"busy", enabledSettings(), at(10, 0), true, false},
        {"before the working window", enabledSettings(), at(7, 59), false, false},
        {"at the end of the working window", enabledSettings(), at(17, 0), false, false},
    };
    for (const Case& c : cases) {
        ReminderEngine e;
        if (c.pausedToday)
            e.pauseToday(c.now, berlin);
        EXPECT_FALSE(e.evaluate(c.now, c.settings, core, slots, {}, c.busy, berlin)) << c.what;
        EXPECT_EQ(e.nextDue, c.now) << c.what; // re-baselined, not advanced
    }

    // Inside the window the same engine is still due at once.
    ReminderEngine e;
    EXPECT_FALSE(e.evaluate(at(10, 0), settings, core, slots, {}, true, berlin));
    EXPECT_TRUE(e.evaluate(at(10, 0), settings, core, slots, {}, false, berlin));
}

TEST_F(ReminderEngineTest, NewDayOrChangedSettingsOrHoursMakeTheRuleDueAtOnce)
{
    const std::vector<OpenSlot> slots{missing(480, 1020)};
    ASSERT_TRUE(check(at(9, 0), slots));
    ASSERT_FALSE(check(at(9, 1), slots)); // next due 09:30

    settings = enabledSettings(15);
    EXPECT_TRUE(check(at(9, 2), slots));
    EXPECT_EQ(engine.nextDue, at(9, 17));

    EXPECT_TRUE(engine.evaluate(at(9, 3), settings, MinuteRange{480, 960}, slots, {}, false, berlin));
    EXPECT_EQ(engine.hoursSeen, (MinuteRange{480, 960}));

    engine.snooze(at(9, 4));
    EXPECT_EQ(engine.nextDue, at(9, 19));
    EXPECT_TRUE(check(at(9, 5, monday.addDays(1)), slots)); // the snooze does not outlast the day
}

TEST_F(ReminderEngineTest, SnoozeHoldsUntilSomethingReBaselines)
{
    const std::vector<OpenSlot> slots{missing(480, 1020)};
    settings = enabledSettings(15);
    ASSERT_TRUE(check(at(9, 0), slots));
    engine.snooze(at(9, 10));
    EXPECT_EQ(engine.nextDue, at(9, 25));
    EXPECT_FALSE(check(at(9, 15), slots)); // the interval alone would be due
    EXPECT_FALSE(check(at(9, 24), slots));
    EXPECT_TRUE(check(at(9, 25), slots));

    engine.snooze(at(9, 26));
    settings.showsDesktopCard = false; // any settings change cancels the snooze
    EXPECT_TRUE(check(at(9, 27), slots));
}

TEST_F(ReminderEngineTest, PausedDayOnlyMatchesItsOwnDay)
{
    const std::vector<OpenSlot> slots{missing(480, 1020)};
    engine.pauseToday(at(9, 0), berlin);
    EXPECT_FALSE(check(at(9, 0), slots));
    EXPECT_FALSE(check(at(16, 0), slots));
    EXPECT_TRUE(check(at(9, 0, monday.addDays(1)), slots));
    EXPECT_EQ(engine.pausedDay, berlin.startOfDay(monday)); // nobody cleared it
}

TEST_F(ReminderEngineTest, HugeStoredIntervalsSaturateInsteadOfOverflowing)
{
    const std::vector<OpenSlot> slots{missing(480, 1020)};
    settings = enabledSettings(std::numeric_limits<std::int64_t>::max());
    ASSERT_TRUE(check(at(9, 0), slots));
    ASSERT_TRUE(engine.nextDue);
    EXPECT_GT(engine.nextDue->seconds, at(9, 0).seconds + 9.0e18);
    EXPECT_FALSE(check(at(16, 0), slots));

    ReminderEngine negative;
    const ReminderSettings backwards = enabledSettings(std::numeric_limits<std::int64_t>::min());
    ASSERT_TRUE(negative.evaluate(at(9, 0), backwards, core, slots, {}, false, berlin));
    EXPECT_LT(negative.nextDue->seconds, at(9, 0).seconds - 9.0e18);
}

TEST(ReminderEngine, DeferAfterResumeKeepsALaterDueTime)
{
    const Date now = at(10, 0);
    struct Case {
        std::optional<Date> nextDue;
        Date expected;
    };
    const Case cases[] = {
        {std::nullopt, now.addingSeconds(30)},
        {now.addingSeconds(-600), now.addingSeconds(30)},
        {now.addingSeconds(10), now.addingSeconds(30)},
        {now.addingSeconds(300), now.addingSeconds(300)},
    };
    for (const Case& c : cases) {
        ReminderEngine e;
        e.nextDue = c.nextDue;
        e.deferAfterResume(now);
        EXPECT_EQ(e.nextDue, c.expected);
    }
}

} // namespace
} // namespace kavel
