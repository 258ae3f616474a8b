/*
 * Pins down the generated demo log by building data sets for fixed moments, one time zone and
 * fixed seeds, then comparing days, blocks, notes and ids with known values. Tests turn a Berlin
 * wall-clock time into a moment, generate a data set, pick a day by its local midnight and a block
 * by its title, and often pass the block to a shared check. Several tests read one data set that
 * is generated once, for 30 December 2025 with seed 42. The expected ids and times depend on the
 * order of random draws, so an extra or moved draw changes them.
 */
#include "onboarding/model/DemoDataGenerator.h"
#include "onboarding/model/DemoRandom.h"

#include "support/TestSupport.h"
#include "foundation/core/Calendar.h"
#include "foundation/core/UuidText.h"

#include <QDate>
#include <QStringList>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

const Calendar berlin{QTimeZone("Europe/Berlin")};

// A moment as wall-clock time in Berlin.
Date berlinTime(QDate day, int hour, int minute) { return berlin.dateAt(day, hour, minute); }

// Days are keyed by the start of the local day, and at() throws for a day that is not in the data
// set. The reference points into the data set, so the caller must keep that alive and not pass a
// temporary.
const std::vector<TimeBlock>& blocksOf(const DemoDataset& dataset, QDate day)
{
    return dataset.days.at(berlin.startOfDay(day));
}

// Returns the first match, so a repeated title hides later blocks. A missing title throws, which
// fails the test, because a reference cannot stand for no result.
const TimeBlock& blockTitled(const std::vector<TimeBlock>& blocks, const QString& title)
{
    for (const TimeBlock& block : blocks)
        if (block.title == title)
            return block;
    throw std::runtime_error("no block titled " + title.toStdString());
}

QStringList titles(const std::vector<TimeBlock>& blocks)
{
    QStringList list;
    for (const TimeBlock& block : blocks)
        list << block.title;
    return list;
}

QStringList latin1List(std::initializer_list<const char*> texts)
{
    QStringList list;
    for (const char* text : texts)
        list << QString::fromLatin1(text);
    return list;
}

QString plannedNote(const QString& title)
{
    return QStringLiteral("Planned: ") + title + QStringLiteral(". Add outcomes after the session.");
}

void expectLinkedCopy(const TimeBlock& block)
{
    EXPECT_EQ(block.kind, BlockKind::calendar) << block.title.toStdString();
    EXPECT_EQ(block.calendarLinkState, CalendarLinkState::linked) << block.title.toStdString();
    EXPECT_EQ(block.sourceCalendarIdentifier, QStringLiteral("kavelworklog-demo-calendar"));
    EXPECT_EQ(block.sourceEventIdentifier, QStringLiteral("demo-") + uuidText(block.id));
}

// The kind is a parameter because own entries can be logged work or a pause. The calendar fields
// must be unset, not just hold empty text.
void expectOwnEntry(const TimeBlock& block, BlockKind kind)
{
    EXPECT_EQ(block.kind, kind) << block.title.toStdString();
    EXPECT_FALSE(block.sourceCalendarIdentifier) << block.title.toStdString();
    EXPECT_FALSE(block.sourceEventIdentifier) << block.title.toStdString();
    EXPECT_FALSE(block.calendarLinkState) << block.title.toStdString();
}

// Tuesday 30 December 2025, 08:45: day index 59 of the period that starts on 1 November.
const QDate today(2025, 12, 30);
const DemoDataset& demoAt0845()
{
    // Generated on first use and kept for the rest of the run, so references to its blocks stay
    // valid across tests. 08:45 is minute 525, the minute at which daily planning ends in the
    // table for 3 November further down.
    static const DemoDataset dataset = DemoDataGenerator::generate(berlinTime(today, 8, 45), berlin, 42);
    return dataset;
}

TEST(DemoRandomTest, StepsAndIdsFollowTheFixedSequence)
{
    DemoRandom random{42};
    EXPECT_EQ(random.next(), 10481999410520546993ULL);

    // Starts again from 42 because next() has advanced the state. The first draw is
    // 91778AED87EE5EB1 in hexadecimal; the id begins with the same digits, except that the version
    // digit turns from 5 into 4. Comparing the state afterwards also catches a change in how far
    // an id moves the sequence.
    random = DemoRandom{42};
    EXPECT_EQ(random.id(), *parseUuid(u"91778AED-87EE-4EB1-B9B7-F8A5C64CF56C"));
    EXPECT_EQ(random.state, 4159066171780167020ULL);

    // The version and variant bits hold whatever the steps give.
    for (std::uint64_t seed : {0ULL, 1ULL, ~0ULL}) {
        const QUuid id = DemoRandom{seed}.id();
        EXPECT_EQ(id.version(), QUuid::Random) << seed;
        EXPECT_EQ(id.variant(), QUuid::DCE) << seed;
    }
}

TEST(DemoDataGeneratorTest, SameInputsGiveTheSameDaysAndFreshTemplates)
{
    const Date moment = berlinTime(QDate(2025, 12, 14), 10, 0);
    const DemoDataset a = DemoDataGenerator::generate(moment, berlin, 42);
    const DemoDataset b = DemoDataGenerator::generate(moment, berlin, 42);
    EXPECT_EQ(a.period, b.period);
    EXPECT_EQ(a.days, b.days);

    ASSERT_EQ(a.templates.size(), 3u);
    ASSERT_EQ(b.templates.size(), 3u);
    const std::vector<std::pair<QString, std::int64_t>> expected{
        {QStringLiteral("Support"), 30}, {QStringLiteral("Quick meeting"), 15}, {QStringLiteral("Team assistance"), 15}};
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(a.templates[k].title, expected[k].first);
        EXPECT_EQ(a.templates[k].duration, expected[k].second);
        EXPECT_EQ(b.templates[k].title, expected[k].first);
        // Template ids differ between two runs with the same seed, so they cannot be pinned like
        // the block ids.
        EXPECT_NE(a.templates[k].id, b.templates[k].id);
    }

    const DemoDataset other = DemoDataGenerator::generate(moment, berlin, 43);
    // 1 and 2 November are a weekend, so the 3rd is the first day with blocks; front() on an empty
    // day would be undefined.
    EXPECT_NE(blocksOf(other, QDate(2025, 11, 3)).front().id, blocksOf(a, QDate(2025, 11, 3)).front().id);
}

TEST(DemoDataGeneratorTest, PeriodCoversTheMonthAndTheMonthsOnEitherSide)
{
    struct Case {
        QDate moment;
        int hour;
        QDate first;
        QDate end;
        size_t dayCount;
    };
    // The end is exclusive, the first day after the three months: 30 + 31 + 31 gives 92 for
    // November to January. 00:30 on 1 January in Berlin is still 31 December in UTC, so the month
    // has to come from local time. The cases on the 31st have a neighbouring month without such a
    // day.
    const Case cases[] = {
        {QDate(2025, 12, 14), 12, QDate(2025, 11, 1), QDate(2026, 2, 1), 92},
        {QDate(2026, 1, 31), 23, QDate(2025, 12, 1), QDate(2026, 3, 1), 90},
        {QDate(2026, 1, 1), 0, QDate(2025, 12, 1), QDate(2026, 3, 1), 90},
        // Spans the spring clock change of 29 March.
        {QDate(2026, 3, 31), 12, QDate(2026, 2, 1), QDate(2026, 5, 1), 89},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moment.toString(Qt::ISODate).toStdString());
        const DemoDataset dataset = DemoDataGenerator::generate(berlinTime(c.moment, c.hour, 30), berlin, 7);
        EXPECT_EQ(dataset.period.start, berlin.startOfDay(c.first));
        EXPECT_EQ(dataset.period.end, berlin.startOfDay(c.end));
        ASSERT_EQ(dataset.days.size(), c.dayCount);
        QDate day = c.first;
        for (const auto& [key, blocks] : dataset.days) {
            // Each key must be a local midnight. 29 March has 23 hours, so stepping by 24 hours
            // would give 01:00 on the 30th.
            EXPECT_EQ(key, berlin.startOfDay(day));
            day = day.addDays(1);
        }
    }
}

TEST(DemoDataGeneratorTest, WeekendsAndEverySeventeenthDayStayEmptyButTodayDoesNot)
{
    const DemoDataset& dataset = demoAt0845();
    int index = 0;
    for (const auto& [key, blocks] : dataset.days) {
        const QDate day = berlin.localDate(key);
        SCOPED_TRACE(day.toString(Qt::ISODate).toStdString());
        const bool weekend = day.dayOfWeek() >= Qt::Saturday;
        // The index counts calendar days, weekends included. The rule hits 8, 25, 42, 59 and 76: 8
        // and 42 fall on weekends anyway and 59 is today, which leaves 26 November and 16 January
        // as skipped weekdays.
        const bool skipped = index % 17 == 8 && day != today;
        EXPECT_EQ(blocks.empty(), weekend || skipped);
        ++index;
    }
    // Today's index is 59 (59 mod 17 = 8), yet it has its working day.
    EXPECT_FALSE(blocksOf(dataset, today).empty());
    EXPECT_TRUE(blocksOf(dataset, QDate(2025, 11, 26)).empty()); // a Wednesday, index 25

    // A weekend gets no exception for being today: 13 December stays empty, although the moment
    // lies on it.
    const DemoDataset saturday = DemoDataGenerator::generate(berlinTime(QDate(2025, 12, 13), 10, 0), berlin, 42);
    EXPECT_TRUE(blocksOf(saturday, QDate(2025, 12, 13)).empty());
}

TEST(DemoDataGeneratorTest, TodaysBlocksHaveEndedOnlyOnceTheirEndMinuteIsReached)
{
    const std::vector<TimeBlock>& blocks = blocksOf(demoAt0845(), today);

    const TimeBlock& planning = blockTitled(blocks, QStringLiteral("Daily planning"));
    expectOwnEntry(planning, BlockKind::logged);
    EXPECT_EQ(planning.note, QStringLiteral("Reviewed #[Website Relaunch] priorities with @[Maren Holt]. Selected the "
                                            "most important task for today.\n\nNext: finish the layout review and "
                                            "share the updated checklist."));
    // At 08:45 planning alone has ended, so the other blocks must be calendar copies with a
    // planned note, whatever their title. Work such as a code review becomes an own entry once it
    // has ended.
    for (const TimeBlock& block : blocks) {
        if (block.id == planning.id)
            continue;
        expectLinkedCopy(block);
        EXPECT_EQ(block.note, plannedNote(block.title));
    }

    // At 09:15 the stand-up has ended; index 59 is not a multiple of 3, so it stays a copy.
    const DemoDataset later = DemoDataGenerator::generate(berlinTime(today, 9, 15), berlin, 42);
    const TimeBlock& standUp = blockTitled(blocksOf(later, today), QStringLiteral("Team stand-up"));
    expectLinkedCopy(standUp);
    EXPECT_EQ(standUp.note, QStringLiteral("Shared progress, blockers, and the plan for today."));
    // The id is the same at both moments, so the draws must not depend on which blocks have ended.
    EXPECT_EQ(standUp.id, blockTitled(blocks, QStringLiteral("Team stand-up")).id);
}

TEST(DemoDataGeneratorTest, PastDaysHoldOutcomesAndLaterDaysOnlyPlannedCopies)
{
    for (const auto& [key, blocks] : demoAt0845().days) {
        const QDate day = berlin.localDate(key);
        if (day == today)
            continue;
        for (const TimeBlock& block : blocks) {
            SCOPED_TRACE(QString(day.toString(Qt::ISODate) + u' ' + block.title).toStdString());
            EXPECT_NE(block.kind, BlockKind::planned);
            if (day > today) {
                expectLinkedCopy(block);
                EXPECT_EQ(block.note, plannedNote(block.title));
            } else {
                EXPECT_FALSE(block.note.startsWith(QStringLiteral("Planned: ")));
                EXPECT_FALSE(block.note.isEmpty());
            }
        }
    }
}

TEST(DemoDataGeneratorTest, EndedMeetingsKeepTheirCalendarLinkExceptTheDetachedStandUp)
{
    const DemoDataset& dataset = demoAt0845();

    // Index 3: the stand-up was taken over as logged work, still naming its event.
    const TimeBlock& detached = blockTitled(blocksOf(dataset, QDate(2025, 11, 4)), QStringLiteral("Team stand-up"));
    // A detached block fits neither shared check: it is logged like an own entry but keeps both
    // source identifiers. Index 3 qualifies as a multiple of 3.
    EXPECT_EQ(detached.kind, BlockKind::logged);
    EXPECT_EQ(detached.calendarLinkState, CalendarLinkState::detached);
    EXPECT_EQ(detached.sourceCalendarIdentifier, QStringLiteral("kavelworklog-demo-calendar"));
    EXPECT_EQ(detached.sourceEventIdentifier, QStringLiteral("demo-") + uuidText(detached.id));
    EXPECT_EQ(detached.note, QStringLiteral("Shared progress, blockers, and the plan for today."));

    // Index 5 (Thursday 6 November) has every kind of meeting.
    const std::vector<TimeBlock>& day = blocksOf(dataset, QDate(2025, 11, 6));
    // Index 5 is odd, which brings the design review, a multiple of 5, which brings the release
    // review, and not a multiple of 4, which leaves the customer check-in in place. Not being a
    // multiple of 3, it also keeps the stand-up linked.
    const std::pair<const char*, const char*> meetings[] = {
        {"Team stand-up", "Shared progress, blockers, and the plan for today."},
        {"Customer check-in", "Review open questions and agree on the next steps."},
        {"Design review", "Review the current milestone and confirm ownership of follow-up tasks."},
        {"Release readiness review", "Check rollout risks, monitoring, and the release checklist."},
    };
    for (const auto& [title, note] : meetings) {
        const TimeBlock& block = blockTitled(day, QString::fromLatin1(title));
        expectLinkedCopy(block);
        EXPECT_EQ(block.note, QString::fromLatin1(note));
    }
    expectOwnEntry(blockTitled(day, QStringLiteral("Lunch break")), BlockKind::pause);
    EXPECT_EQ(blockTitled(day, QStringLiteral("Lunch break")).note, QStringLiteral("Away from the desk."));
    expectOwnEntry(blockTitled(day, QStringLiteral("Code review")), BlockKind::logged);
    expectOwnEntry(blockTitled(day, QStringLiteral("Support triage")), BlockKind::logged);
}

TEST(DemoDataGeneratorTest, FirstWorkingDayOfSeed42)
{
    // Monday 3 November, index 2: the first day that draws, so its values come straight from seed 42.
    const std::vector<TimeBlock>& blocks = blocksOf(demoAt0845(), QDate(2025, 11, 3));
    struct Expected {
        const char* title;
        std::int64_t start;
        std::int64_t end;
        const char* id;
    };
    // Times are minutes after midnight: 490 to 525 is 08:10 to 08:45. Index 2 is even and not a
    // multiple of 5, so the day ends with project sync and documentation and has no release
    // review.
    const Expected expected[] = {
        {"Daily planning", 490, 525, "69AFC5A5-E88B-494B-A161-C43F85F3C87E"},
        {"Team stand-up", 540, 555, "AE1E2AAC-8D0E-4175-86B6-F019AA7B0DE0"},
        {"Performance investigation", 570, 675, "27074B2D-773A-4E12-B955-7F7C51C1C879"},
        {"Customer check-in", 690, 720, "06593F7B-1358-4594-9B54-1B11572AA853"},
        {"Lunch break", 750, 795, "EBA3F0C4-07AA-47BD-9396-A2E40E919088"},
        {"Code review", 810, 855, "CBBEFA59-3CD9-4137-A410-386B69DAE0FA"},
        {"Support triage", 870, 900, "C9D01B05-51FF-4341-9133-A8B66CA022BC"},
        {"Project sync", 915, 945, "6BF6B203-8834-405B-B51D-AC10BCF7164E"},
        {"Documentation", 975, 1005, "57CFA253-E64D-4F05-ADF4-CB783F427030"},
    };
    ASSERT_EQ(blocks.size(), std::size(expected));
    for (size_t k = 0; k < blocks.size(); ++k) {
        SCOPED_TRACE(expected[k].title);
        EXPECT_EQ(blocks[k].title, QString::fromLatin1(expected[k].title));
        EXPECT_EQ(blocks[k].startMinute, expected[k].start);
        EXPECT_EQ(blocks[k].endMinute, expected[k].end);
        EXPECT_EQ(uuidText(blocks[k].id), QString::fromLatin1(expected[k].id));
    }
    EXPECT_EQ(blocks[2].note, QStringLiteral("Compared response times and prepared a small optimization."));
}

TEST(DemoDataGeneratorTest, DaysSortByStartSoTheReleaseReviewSitsAmongTheAfternoon)
{
    const DemoDataset& dataset = demoAt0845();
    // The focus block's title depends on the draw; it is always third, so it is taken from the day.
    const auto expectTitles = [&](QDate day, QStringList expected) {
        SCOPED_TRACE(day.toString(Qt::ISODate).toStdString());
        const std::vector<TimeBlock>& blocks = blocksOf(dataset, day);
        // Guards the access to the third block. A failure here leaves just the lambda, so the
        // other day is still checked.
        ASSERT_GE(blocks.size(), 3u);
        expected[2] = blocks[2].title;
        // Comparing the lists in order shows the release review between code review and support
        // triage on both days.
        EXPECT_EQ(titles(blocks), expected);
    };
    // Index 20: even, a multiple of 5 and of 4, so no check-in.
    expectTitles(QDate(2025, 11, 21),
                 latin1List({"Daily planning", "Team stand-up", "focus", "Lunch break", "Code review",
                             "Release readiness review", "Support triage", "Project sync", "Documentation"}));
    // Index 5: odd, so it ends with the design review.
    expectTitles(QDate(2025, 11, 6),
                 latin1List({"Daily planning", "Team stand-up", "focus", "Customer check-in", "Lunch break",
                             "Code review", "Release readiness review", "Support triage", "Design review"}));
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
