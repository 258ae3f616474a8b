// The statistics CSV file as a real reader sees it: Python's csv module (utf-8-sig, ";").
#include "statistics/export/StatisticsExporter.h"

#include "StatisticsExportFixtures.h"
#include "support/TestSupport.h"

#include "statistics/engine/StatisticsEngine.h"

#include "foundation/core/Json.h"
#include "foundation/l10n/AppLocalization.h"

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace Qt::StringLiterals;
using test::entry;

// Checked on the raw bytes, because the utf-8-sig reader drops this mark before the cells are
// seen.
const QByteArray bom = QByteArrayLiteral("\xEF\xBB\xBF");

// Tests go through `read`, so the rules for the file as a whole are checked again with each result
// they build.
class StatisticsCsvTest : public ::testing::Test {
protected:
    // Writes the result, checks the raw bytes, then returns the rows as parsed. The last row ends
    // without a line break, and a row of any type, the header included, has 12 cells. The checks
    // are EXPECT because ASSERT cannot be used in a function that returns a value; a file that
    // could not be read comes back as no rows.
    std::vector<QStringList> read(const StatisticsResult& r, bool notes = false, bool entries = false)
    {
        const QByteArray csv = StatisticsExporter::csv(r, notes, entries);
        EXPECT_TRUE(csv.startsWith(bom));
        EXPECT_FALSE(csv.endsWith("\r\n"));
        const auto rows = test::readCsv(csv);
        EXPECT_TRUE(rows.has_value()) << "python3 could not read the file";
        for (const QStringList& row : rows.value_or(std::vector<QStringList>{}))
            EXPECT_EQ(row.size(), 12) << row.join(u'|').toStdString();
        return rows.value_or(std::vector<QStringList>{});
    }
    // The rows of one type, by their rendered first cell.
    static std::vector<QStringList> rowsOf(const std::vector<QStringList>& rows, const QString& type)
    {
        std::vector<QStringList> out;
        std::copy_if(rows.begin(), rows.end(), std::back_inserter(out), [&](const QStringList& r) { return r[0] == type; });
        return out;
    }

    // Holds English for the length of a test, since the expected cells are rendered texts. A test
    // may nest another language in a block of its own.
    test::ScopedLanguage language{AppLanguage::en};
};

// Fills an expected row up to the 12 columns. The cells a test leaves out are thereby expected to
// be empty, not ignored.
QStringList cells(std::initializer_list<QString> texts)
{
    QStringList out(texts);
    while (out.size() < 12)
        out << QString();
    return out;
}

// The 18 rows are the header, the period, the time stamp, the filters, the overall total, two
// metrics, seven time details, three coverage rows and one day total. Rows with fixed positions
// are read by index, so a new row shifts the numbers here and in the entry tests below.
TEST_F(StatisticsCsvTest, AOneDayResultHasEighteenRows)
{
    const StatisticsResult r = test::oneDayResult();
    const std::vector<QStringList> rows = read(r);
    ASSERT_EQ(rows.size(), 18u);
    EXPECT_EQ(rows[0], (QStringList{u"Row type"_s, u"Date"_s, u"From"_s, u"Through"_s, u"Minutes"_s, u"Net minutes"_s,
                                    u"Activity / metric"_s, u"Notes"_s, u"Projects"_s, u"Tags"_s, u"People"_s,
                                    u"Status"_s}));
    EXPECT_EQ(rows[1], cells({u"Period"_s, u"2026-03-04"_s, {}, u"2026-03-04"_s, {}, {}, u"Worked time"_s}));
    EXPECT_EQ(rows[2], cells({u"Generated"_s, u"2026-03-10T08:05:09Z"_s, {}, {}, {}, {}, u"Fixed local calculation"_s}));
    EXPECT_EQ(rows[3][0], u"Filters"_s);
    EXPECT_EQ(rows[3][6], u"Query"_s);
    // Compares the decoded query and not its text, so the order of the JSON keys does not matter.
    EXPECT_EQ(StatisticsQuery::fromJson(json::parse(rows[3][7].toUtf8())), r.query) << "the cell decodes to the query";
    EXPECT_EQ(rows[4], cells({u"Overall total"_s, {}, {}, {}, u"0"_s, {}, u"Worked time"_s,
                              u"Union of confirmed minutes after breaks"_s}));
    EXPECT_EQ(rows[5], cells({u"Metric"_s, {}, {}, {}, u"0"_s, {}, u"Meeting time"_s,
                              u"Choose meeting tags; value is not configured"_s}));
    EXPECT_EQ(rows[6], cells({u"Metric"_s, {}, {}, {}, u"0"_s, {}, u"Average per active day"_s, u"0 active days"_s}));
    EXPECT_EQ(rows[9][6], u"Breaks · Worked time"_s);
    EXPECT_EQ(rowsOf(rows, u"Time detail"_s).size(), 7u);
    EXPECT_EQ(rowsOf(rows, u"Whole-period coverage"_s).size(), 3u);
    EXPECT_EQ(rows[17], cells({u"Day total"_s, u"2026-03-04"_s, {}, {}, u"0"_s, {}, u"Worked time"_s,
                               u"Each minute once"_s}));
}

TEST_F(StatisticsCsvTest, FiguresComparisonAndLists)
{
    StatisticsResult r = test::oneDayResult();
    r.query.mode = StatisticsTimeMode::recorded;
    r.minutes = 95;
    r.activeDays = 1;
    r.meetingMinutes = 20;
    r.meetingTagsConfigured = true;
    r.expectedMinutes = 60;
    r.coveredMinutes = 75;
    r.calendarMinutes = 15;
    // The detail rows follow an order of their own: the 30 minutes of breaks are written before
    // the 10 planned ones, and the 15 calendar minutes come from `calendarMinutes`, not from here.
    r.summary = {95, 100, 10, 30, 5, 2, 0, 3};
    // The second day of a range is its last day, not the one after: the same key twice is one day,
    // written as 2026-03-03 – 2026-03-03.
    r.comparisonRange = {test::dayKey({2026, 3, 3}), test::dayKey({2026, 3, 3})};
    r.comparisonMinutes = 40;
    r.comparisonCurrentRange = r.range;
    r.comparisonCurrentMinutes = 35;
    // Minutes from the start of the day: 870 is 14 hours and 30 minutes, written as 14:30.
    r.comparisonHorizon = 870;
    r.referenceNames = {{u"#a"_s, u"Alpha"_s}};
    r.allocations = {{u"#a"_s, u"Alpha"_s, 60}, {u"$unassigned"_s, u"Unassigned"_s, 35}};
    r.projects = {{{ReferenceKind::project, u"Alpha"_s}, 60, 60, 1, {}}};
    r.people = {{{ReferenceKind::person, u"Ann Berg"_s}, 30, 0, 1, {}}};
    const std::vector<QStringList> rows = read(r);
    EXPECT_EQ(rows[4][4], u"95"_s);
    EXPECT_EQ(rows[4][6], u"Recorded duration"_s);
    EXPECT_EQ(rows[5][7], u"Explicit meeting tags only"_s);
    EXPECT_EQ(rows[6][4], u"95"_s);
    QStringList details;
    for (const QStringList& row : rowsOf(rows, u"Time detail"_s))
        details << row[4] + u' ' + row[6];
    EXPECT_EQ(details, (QStringList{u"95 Worked so far"_s, u"100 Full recorded duration"_s,
                                    u"30 Breaks · Recorded duration"_s, u"10 Planned duration"_s,
                                    u"15 Unreviewed calendar time"_s, u"5 Parallel minutes"_s,
                                    u"2 Work / break conflicts"_s}));
    EXPECT_EQ(rowsOf(rows, u"Whole-period coverage"_s)[2][4], u"0"_s) << "more covered than expected is 0 open";
    const auto current = rowsOf(rows, u"Compared current total"_s);
    ASSERT_EQ(current.size(), 1u);
    EXPECT_EQ(current[0], cells({u"Compared current total"_s, {}, {}, {}, u"35"_s, {}, u"2026-03-04 – 2026-03-04"_s,
                                 u"Through 14:30"_s}));
    const auto previous = rowsOf(rows, u"Comparison total"_s);
    ASSERT_EQ(previous.size(), 1u);
    EXPECT_EQ(previous[0], cells({u"Comparison total"_s, {}, {}, {}, u"40"_s, {}, u"2026-03-03 – 2026-03-03"_s}));
    const auto allocations = rowsOf(rows, u"Project allocation"_s);
    ASSERT_EQ(allocations.size(), 2u);
    EXPECT_EQ(allocations[0], cells({u"Project allocation"_s, {}, {}, {}, u"60"_s, {}, u"Alpha"_s, u"Additive allocation"_s}));
    EXPECT_EQ(allocations[1][6], u"Unassigned"_s);
    ASSERT_EQ(rowsOf(rows, u"Project linked time"_s).size(), 1u);
    // The name is stored without a sign, and the kind adds it. A leading `#` stays as it is, while
    // the `@` of a person gets an apostrophe in front.
    EXPECT_EQ(rowsOf(rows, u"Project linked time"_s)[0][6], u"#Alpha"_s);
    EXPECT_EQ(rowsOf(rows, u"Person linked time"_s)[0][6], u"'@Ann Berg"_s) << "a person reads as a formula without the guard";
    EXPECT_EQ(rowsOf(rows, u"Person linked time"_s)[0][7], u"Your entries mentioning this person; may overlap"_s);
    EXPECT_TRUE(rowsOf(rows, u"Tag linked time"_s).empty());
    EXPECT_EQ(rows.back()[0], u"Person linked time"_s) << "without entries the people end the file";

    // The steps build on one another. Without a horizon the compared current total is said to
    // cover whole days; without its range that row goes away, while the comparison total stays.
    r.comparisonHorizon.reset();
    EXPECT_EQ(rowsOf(read(r), u"Compared current total"_s)[0][7], u"Whole days"_s);
    r.comparisonCurrentRange.reset();
    EXPECT_TRUE(rowsOf(read(r), u"Compared current total"_s).empty());
    EXPECT_EQ(rowsOf(read(r), u"Comparison total"_s).size(), 1u);
}

TEST_F(StatisticsCsvTest, EntryRowsAreGuardedQuotedAndKeepTheirLines)
{
    StatisticsResult r = test::oneDayResult();
    const QDate day(2026, 3, 4);
    // The names sort the other way round than the ids, so the expected `Zulu | Alpha` shows that
    // the ids give the order. `#gone` has no name here and is written as its id.
    r.referenceNames = {{u"#b"_s, u"Alpha"_s}, {u"#a"_s, u"Zulu"_s}};
    // The first entry needs the guard in both texts, in the note even though blanks stand before
    // the sign. The third has its sign in the middle and must stay unchanged.
    r.entries = {
        test::listed(day, entry(u"=1+1"_s, 540, 600, BlockKind::logged, u"  -x"_s), 60, {u"#b"_s, u"#a"_s, u"#gone"_s}),
        test::listed(day, entry(u"Say \"hi\" #[B]"_s, 600, 1440, BlockKind::calendar, u"first line\nsecond with @[Ann]"_s),
                     0),
        test::listed(day, entry(u"mid = sign"_s, 0, 30, BlockKind::pause), 0),
    };
    const std::vector<QStringList> withNotes = read(r, true, true);
    // Entries come after all the other rows, so the first one has index 18.
    ASSERT_EQ(withNotes.size(), 18u + 3u);
    const QStringList first = withNotes[18];
    EXPECT_EQ(first, (QStringList{u"Entry"_s, u"2026-03-04"_s, u"09:00"_s, u"10:00"_s, u"60"_s, u"60"_s, u"'=1+1"_s,
                                  u"'  -x"_s, u"Zulu | Alpha | #gone"_s, {}, {}, u"logged"_s}))
        << "projects sorted by id, then named";
    const QStringList second = withNotes[19];
    // An end at minute 1440 is written as 24:00, not as 00:00 of the next day. The 840 minutes are
    // the block's own length, 1440 - 600, although the entry is listed with 0.
    EXPECT_EQ(second[3], u"24:00"_s);
    EXPECT_EQ(second[4], u"840"_s);
    EXPECT_EQ(second[6], u"Say \"hi\" #B"_s);
    EXPECT_EQ(second[7], u"first line\nsecond with @Ann"_s);
    EXPECT_EQ(second[9], u"#B"_s);
    EXPECT_EQ(second[10], u"'@Ann"_s);
    EXPECT_EQ(second[11], u"calendar"_s);
    EXPECT_EQ(withNotes[20][6], u"mid = sign"_s);

    // Leaving the notes out empties their column, but a person named just in the note still
    // appears under people.
    const std::vector<QStringList> withoutNotes = read(r, false, true);
    EXPECT_EQ(withoutNotes[19][7], QString()) << "no note";
    EXPECT_EQ(withoutNotes[19][10], u"'@Ann"_s) << "but the note's references";
    EXPECT_EQ(read(r, true, false).size(), 18u) << "notes need entries";
    // The quotes are doubled in the file itself, and every cell is quoted.
    const QByteArray file = StatisticsExporter::csv(r, true, true);
    EXPECT_TRUE(file.contains("\"Say \"\"hi\"\" #B\"")) << file.toStdString();
    EXPECT_TRUE(file.contains(";\"\";"));
    EXPECT_EQ(file.count("\r\n"), 20) << "21 rows; the line break inside the note is a plain LF";
}

// A calculation hands its entries over with the references it read; the file says what reading
// each entry's title and note says.
TEST_F(StatisticsCsvTest, ACalculatedResultWritesWhatItsEntriesTextsSay)
{
    const QDate day(2026, 3, 4);
    test::LogBuilder log;
    // `#[B\]]` holds an escaped bracket, so the name is `B]`. Alpha stands in the title and, in
    // lower case, in the note; both have one id and must give one cell text, spelled as in the
    // title.
    log.tags({u"#alpha"_s})
        .day(day, {entry(u"#[Alpha] with @[Ann]"_s, 540, 600, BlockKind::logged, u"#[alpha] again, #[B\\]] and @[Bo]"_s),
                   entry(u"plain"_s, 600, 630, BlockKind::logged, u"only @[Cy] here"_s),
                   entry(u"#[Alpha]"_s, 630, 660, BlockKind::planned)})
        .day(day.addDays(1), {entry(u"=sum #[Alpha]"_s, 480, 540, BlockKind::logged, u"\n-#[X]"_s)});
    // The planned block is listed too, which makes four entries. The later day comes first: index
    // 0 is the `=sum` entry, 1 the one with Ann, 2 the plain one and 3 the planned one.
    const StatisticsResult calculated = StatisticsEngine::calculate(
        log.at({2026, 3, 10}, 12), test::customQuery(log.calendar, day, day.addDays(1)));
    ASSERT_EQ(calculated.entries.size(), 4u);
    // A copy without the references handed over, so the exporter has to read them from the texts.
    // If the calculation had left them unset, both files would be made the same way and the
    // comparison would show nothing, hence the check before the reset.
    StatisticsResult madeByHand = calculated;
    for (StatisticsEntry& e : madeByHand.entries) {
        ASSERT_TRUE(e.references.has_value());
        e.references.reset();
    }
    // The references must be the same with and without the notes column, although several of them
    // stand just in a note.
    for (const bool notes : {false, true}) {
        const QByteArray file = StatisticsExporter::csv(calculated, notes, true);
        EXPECT_EQ(file, StatisticsExporter::csv(madeByHand, notes, true));
        const std::vector<QStringList> entries = rowsOf(read(calculated, notes, true), u"Entry"_s);
        ASSERT_EQ(entries.size(), 4u);
        EXPECT_EQ(entries[1][9], u"#Alpha | #B]"_s) << "the note's references, once by id";
        EXPECT_EQ(entries[1][10], u"'@Ann | @Bo"_s);
        EXPECT_EQ(entries[2][10], u"'@Cy"_s);
    }
}

TEST_F(StatisticsCsvTest, OnlyTheRenderedTextsFollowTheLanguage)
{
    StatisticsResult r = test::oneDayResult();
    r.allocations = {{u"$unassigned"_s, u"Unassigned"_s, 30}};
    r.entries = {test::listed({2026, 3, 4}, entry(u"Sync"_s, 540, 570, BlockKind::calendar), 0)};
    const std::vector<QStringList> english = read(r, true, true);
    std::vector<QStringList> german;
    {
        // German holds until the end of this block. The row type is looked up inside it, because
        // `rowsOf` compares with the rendered first cell and `l10n` follows the current language.
        test::ScopedLanguage de(AppLanguage::de);
        german = read(r, true, true);
        EXPECT_EQ(rowsOf(german, l10n(u"Project allocation")).at(0)[6], u"Nicht zugeordnet"_s);
    }
    ASSERT_EQ(german.size(), english.size());
    EXPECT_EQ(german[0][0], u"Zeilentyp"_s);
    // The status is a fixed word, not a rendered text.
    EXPECT_EQ(german.back()[11], u"calendar"_s);
    // Days, numbers, clock times, the time stamp and the query are the same in both files.
    for (std::size_t i = 1; i < english.size(); ++i) {
        // The date, both clock times, both minute columns and the status. The loop starts at 1
        // because the header is translated.
        for (const int c : {1, 2, 3, 4, 5, 11})
            EXPECT_EQ(german[i][c], english[i][c]) << i << ":" << c;
    }
    // The filters row keeps its query in the notes column, which the loop above leaves out since
    // other rows have translated texts there.
    EXPECT_EQ(german[3][7], english[3][7]);
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
