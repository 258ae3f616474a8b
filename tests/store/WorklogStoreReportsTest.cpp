/*
 * Checks the reports that storeReports builds from a store's days: which days a range selects, how
 * worked and missing minutes are counted against the clock, and how a project filter picks blocks
 * and pauses. The tests get a store from the fixture, ask for a report with preferences, a
 * reference date, a start, an end and the current time, and compare the result with values worked
 * out by hand. Block times are minutes since midnight, so 540 is 09:00. Small helpers build the
 * expected day lists and the titled blocks.
 */
#include "store/WorklogStoreReports.h"
#include "store/WorklogStore.h"

#include "StoreTestSupport.h"

#include "foundation/l10n/AppLocalization.h"

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace test;

std::vector<Date> dates(const WorklogReport& report)
{
    std::vector<Date> out;
    for (const ReportDay& day : report.days)
        out.push_back(day.date);
    return out;
}

std::vector<Date> dayKeys(QDate first, int count)
{
    // Steps by calendar date and not by 24 hours, so a week with a clock change still gives one
    // key per date: 7 days from 23 March 2026 end on the 29th, when Berlin's clocks go forward.
    std::vector<Date> out;
    for (int i = 0; i < count; ++i)
        out.push_back(dayKey(first.addDays(i)));
    return out;
}

TimeBlock titled(int n, std::int64_t start, std::int64_t end, const QString& title, BlockKind kind = BlockKind::logged)
{
    TimeBlock b = block(n, start, end, kind);
    b.title = title;
    return b;
}

TEST(WorklogStoreReports, TheRangeChoosesTheDaysAroundTheReferenceDate)
{
    StoreFixture f;
    auto store = f.make();
    struct Row {
        const char* name;
        ReportRange range;
        Date relativeTo;
        QDate customStart;
        QDate customEnd;
        std::vector<Date> expected;
    };
    // An empty custom date is an invalid QDate; the loop then passes the reference date as start
    // and end. The store holds no entries, so the expected days come from the range alone.
    const Row rows[] = {
        {"day", ReportRange::day, at(today, 15), {}, {}, {dayKey(today)}},
        {"week, Monday to Sunday", ReportRange::week, at(today, 15), {}, {}, dayKeys(QDate(2026, 3, 2), 7)},
        {"week with a short day",
         ReportRange::week,
         at(QDate(2026, 3, 29), 12),
         {},
         {},
         dayKeys(QDate(2026, 3, 23), 7)},
        {"week across New Year", ReportRange::week, at(QDate(2027, 1, 1), 12), {}, {}, dayKeys(QDate(2026, 12, 28), 7)},
        {"leap February", ReportRange::month, at(QDate(2028, 2, 10), 0), {}, {}, dayKeys(QDate(2028, 2, 1), 29)},
        {"custom", ReportRange::custom, at(today, 9), today.addDays(-2), today, dayKeys(today.addDays(-2), 3)},
        {"custom, one day at any times", ReportRange::custom, at(today, 9), today, today, {dayKey(today)}},
        {"custom, reversed", ReportRange::custom, at(today, 9), today, today.addDays(-1), {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const ReportPreferences preferences{row.range, {}, false};
        // The custom start is taken at 18:00 and the end at 07:00. For a range of one day the
        // start is then the later instant, and the report must still hold that day because whole
        // days are compared. Reversed days give an empty report.
        const Date start = row.customStart.isValid() ? at(row.customStart, 18) : row.relativeTo;
        const Date end = row.customEnd.isValid() ? at(row.customEnd, 7) : row.relativeTo;
        EXPECT_EQ(dates(storeReports(*store).report(preferences, row.relativeTo, start, end, f.clock)), row.expected);
    }
}

TEST(WorklogStoreReports, DaysCountUpToNowWithinTheirWorkingWindow)
{
    StoreFixture f;
    auto store = f.make();
    // Sunday 1 March (a free day) to Thursday; today is Wednesday, 10:00.
    const QDate sunday(2026, 3, 1);
    WorklogDays days;
    // Monday is left out on purpose: the report has to list it all the same, with no blocks.
    for (QDate d : {sunday, today.addDays(-1), today, today.addDays(1)})
        days[dayKey(d)] = {block(1, 540, 720)};
    days[dayKey(today.addDays(-1))].push_back(block(2, 500, 510)); // stored out of order
    store->setDays(days);

    const WorklogReport report = storeReports(*store).report(ReportPreferences{ReportRange::custom, {}, true}, f.clock,
                                                             at(sunday, 12), at(today.addDays(1), 12), f.clock);
    ASSERT_EQ(report.days.size(), 5u);
    const auto summary = [&](int i) { return report.days[std::size_t(i)].summary; };
    // A free day misses nothing; past days count the whole day, today up to 10:00, the future nothing.
    EXPECT_EQ(summary(0).worked, 180);
    EXPECT_EQ(summary(0).missing, 0);
    EXPECT_TRUE(report.days[1].blocks.empty());
    EXPECT_EQ(summary(1).missing, 540); // Monday without entries: 08:00 to 17:00
    // Two blocks on Tuesday: 720 - 540 = 180 and 510 - 500 = 10 minutes.
    EXPECT_EQ(summary(2).worked, 190);
    EXPECT_EQ(summary(2).missing, 540 - 190);
    // The block runs from 540 to 720, but the clock stands at 600, so 60 minutes count as worked.
    // The working window has run from 480 to 600, which is 120 minutes, and leaves 60 missing.
    EXPECT_EQ(summary(3).worked, 60);
    EXPECT_EQ(summary(3).missing, 60);
    EXPECT_EQ(summary(4).worked, 0);
    // The recorded sum ignores the clock: the block that lies ahead counts in full here, while
    // worked stays at 0.
    EXPECT_EQ(summary(4).recorded, 180);
    // Block 2 was appended last but starts at 500, before 540, so the report has to sort.
    EXPECT_EQ(report.days[2].blocks.front().id, numberedId(2));
    EXPECT_TRUE(report.includeNotes);
    EXPECT_FALSE(report.projectLabel);
}

TEST(WorklogStoreReports, AProjectReportKeepsItsBlocksAndThePausesDuringItsWork)
{
    StoreFixture f;
    auto store = f.make();
    const Date day = dayKey(today.addDays(-1));
    // Written in lower case and with two spaces inside the brackets, yet it must match the same
    // project. The next block carries the reference in its note instead of its title.
    TimeBlock planned = titled(4, 780, 840, QStringLiteral("Vorbereitung #[projekt  nord]"), BlockKind::planned);
    TimeBlock copy = asCalendarCopy(titled(5, 900, 960, QStringLiteral("Termin")), 5);
    copy.note = QStringLiteral("#[Projekt Nord]");
    store->setDays({{day,
                     {titled(1, 540, 720, QStringLiteral("#[Projekt Nord] Umsetzung")),
                      titled(2, 630, 660, QStringLiteral("Pause"), BlockKind::pause),
                      titled(3, 600, 700, QStringLiteral("#[Anderes] Parallel")), planned, copy,
                      titled(6, 1000, 1030, QStringLiteral("Pause"), BlockKind::pause), // during no project work
                      titled(7, 1080, 1200, QStringLiteral("#[Projekt Nord] Abend")),
                      titled(8, 1100, 1130, QStringLiteral("Pause"), BlockKind::pause),
                      titled(9, 1130, 1160, QStringLiteral("Pause"), BlockKind::pause),
                      titled(10, 1150, 1170, QStringLiteral("Kaffee #[Projekt Nord]"), BlockKind::pause)}}});

    const WorklogReport report = storeReports(*store).report(
        ReportPreferences{ReportRange::day, QStringLiteral("#projekt nord"), false}, day, day, day, f.clock);
    ASSERT_EQ(report.days.size(), 1u);
    std::vector<std::pair<std::int64_t, std::int64_t>> spans;
    for (const TimeBlock& b : report.days[0].blocks)
        spans.push_back({b.startMinute, b.endMinute});
    // Project blocks of every kind but pause; the touching and overlapping pauses merge into one.
    const std::vector<std::pair<std::int64_t, std::int64_t>> expected{{540, 720}, {630, 660},   {780, 840},
                                                                      {900, 960}, {1080, 1200}, {1100, 1170}};
    // The pause from 630 to 660 stays because it lies inside the work from 540 to 720. The evening
    // pauses 1100 to 1130, 1130 to 1160 and 1150 to 1170 become 1100 to 1170. Block 3 belongs to
    // another project and drops out, although it overlaps.
    EXPECT_EQ(spans, expected);
    for (const TimeBlock& b : report.days[0].blocks) {
        if (b.kind == BlockKind::pause) {
            // Pauses in a project report are built anew: the neutral title replaces "Kaffee
            // #[Projekt Nord]", and the identifier is not that of the stored pause.
            EXPECT_EQ(b.title, l10n(u"Pause"));
            EXPECT_TRUE(b.note.isEmpty());
            EXPECT_FALSE(b.sourceCalendarIdentifier || b.calendarLinkState);
            EXPECT_NE(b.id, numberedId(2));
        }
    }
    // No working window for a project: nothing counts as missing.
    EXPECT_EQ(report.days[0].summary.missing, 0);
    // Logged work of 180 and 120 minutes less pauses of 30 and 70 gives 200. The planned block and
    // the calendar copy are listed but add nothing.
    EXPECT_EQ(report.days[0].summary.worked, 180 - 30 + 120 - 70);
    // The label shows the reference as the log writes it.
    EXPECT_EQ(report.projectLabel, QStringLiteral("#Projekt Nord"));

    // A project the log does not use reports everything, without a label.
    const WorklogReport unknown = storeReports(*store).report(
        ReportPreferences{ReportRange::day, QStringLiteral("#gibt es nicht"), false}, day, day, day, f.clock);
    const WorklogReport everything = storeReports(*store).report(ReportPreferences{}, day, day, day, f.clock);
    ASSERT_EQ(unknown.days.size(), 1u);
    EXPECT_EQ(unknown.days[0].blocks, everything.days[0].blocks);
    EXPECT_EQ(unknown.days[0].summary, everything.days[0].summary);
    // Without the filter the pauses stay as stored, unmerged, so all ten blocks appear.
    EXPECT_EQ(unknown.days[0].blocks.size(), 10u);
    EXPECT_FALSE(unknown.projectLabel);
}

TEST(WorklogStoreReports, TheTitleIsTheActivityRecordForEveryRange)
{
    // Must stay in scope for the checks below, as both the title and the expected text are looked
    // up in the current language.
    ScopedLanguage language(AppLanguage::fr);
    StoreFixture f;
    auto store = f.make();
    for (ReportRange range : allReportRanges) {
        const WorklogReport report =
            storeReports(*store).report(ReportPreferences{range, {}, false}, f.clock, f.clock, f.clock, f.clock);
        EXPECT_EQ(report.title(), l10n(u"Tätigkeitsnachweis"));
        EXPECT_EQ(report.calendar, store->calendar());
    }
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
