// The statistics PDF report as poppler reads it: its pages, its text in reading order, and its
// pictures at 72 dpi, where a pixel is a PDF point.
#include "statistics/export/StatisticsExporter.h"

#include "StatisticsExportFixtures.h"
#include "support/TestSupport.h"
#include "workflows/reports/PdfPeer.h"

#include "foundation/l10n/AppLocalization.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace Qt::StringLiterals;
using test::entry;

// The fill colours of the report, as the rasteriser writes them (sRGB, rounded).
bool isAllocationBar(QColor c) { return std::abs(c.red() - 199) <= 2 && std::abs(c.green() - 217) <= 2 && std::abs(c.blue() - 171) <= 2; }
// Each channel may be off by two. The three report colours lie much further apart than that (red
// is 110 here, 179 for the accent and 199 for the allocation bars), so a pixel can match only one
// of these functions.
bool isChartBar(QColor c) { return std::abs(c.red() - 110) <= 2 && std::abs(c.green() - 153) <= 2 && std::abs(c.blue() - 77) <= 2; }
// Green is 217 here and in the allocation bars, so red (179 against 199) and blue (92 against 171)
// tell the two apart.
bool isAccent(QColor c) { return std::abs(c.red() - 179) <= 2 && std::abs(c.green() - 217) <= 2 && std::abs(c.blue() - 92) <= 2; }

// The horizontal extent of the pixels of one colour in one picture, or none.
std::optional<std::pair<int, int>> extent(const QImage& image, bool (*colour)(QColor))
{
    // Stays empty when no pixel matches. pageWith relies on that to tell whether a page shows the
    // colour.
    std::optional<std::pair<int, int>> out;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (!colour(image.pixelColor(x, y)))
                continue;
            // Both ends are inclusive, and all rows and shapes of the colour are merged into one
            // span. A bar covering pixels 42 to 552 gives {42, 552}, which is 511 pixels wide.
            out = out ? std::pair{std::min(out->first, x), std::max(out->second, x)} : std::pair{x, x};
        }
    }
    return out;
}

// Separate runs of bar colour along one row: how many bars the row crosses.
int runsAlong(const QImage& image, int y, bool (*colour)(QColor))
{
    // Counts the steps from another colour into the wanted one, so bars need at least one
    // differing pixel between them. Hit, hit, miss, hit gives 2; two touching bars would give 1.
    int runs = 0;
    bool inside = false;
    for (int x = 0; x < image.width(); ++x) {
        const bool hit = colour(image.pixelColor(x, y));
        runs += hit && !inside ? 1 : 0;
        inside = hit;
    }
    return runs;
}

// The one page of a report that shows a colour at all.
std::optional<QImage> pageWith(const std::vector<QImage>& pages, bool (*colour)(QColor))
{
    // A second match is reported as a failure but does not end the search, so the last matching
    // page is returned. The check is an EXPECT because gtest's ASSERT macros need a function
    // returning void.
    std::optional<QImage> out;
    for (const QImage& page : pages) {
        if (extent(page, colour)) {
            EXPECT_FALSE(out) << "the colour is on more than one page";
            out = page;
        }
    }
    return out;
}

// Tests build a result, print it with write() and hand the returned path to peer, which gives back
// text, page counts or pictures. Nothing here looks at the PDF bytes directly.
class StatisticsPdfTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every test reads its report back through the peer, so without the tools there is nothing
        // to compare.
        if (!test::PdfPeer::available())
            KAVEL_SKIP("poppler-utils are not installed");
        ASSERT_TRUE(dir.isValid());
    }
    // Notes and entries are off by default, so a test that expects either in the text must ask for
    // it. Tests that produce several files pass a separate name for each.
    QString write(const StatisticsResult& r, bool notes = false, bool entries = false,
                  const QString& name = QStringLiteral("statistics.pdf"))
    {
        return peer.write(StatisticsExporter::pdf(r, notes, entries), name);
    }
    // A rich result: filters, a comparison with its cut, allocations, references and two entries.
    static StatisticsResult richResult()
    {
        // The figures are mostly distinct, so a value printed under the wrong label breaks the
        // expected text: 95 can only appear as "1 h 35 min", 40 and 35 only in the comparison
        // lines.
        StatisticsResult r = test::oneDayResult();
        r.query.projectIDs = {u"#a"_s};
        r.query.personIDs = {u"@ann"_s};
        r.query.search = u"review"_s;
        // This id has no entry in referenceNames, yet the report prints it as "Shared /
        // ambiguous".
        r.query.allocationID = u"$ambiguous"_s;
        r.referenceNames = {{u"#a"_s, u"Alpha"_s}, {u"@ann"_s, u"Ann"_s}};
        r.minutes = 90;
        r.activeDays = 1;
        // Two of three expected minutes are covered: 66.7 rounds to the 67% in the text, and 3 - 2
        // leaves the "1 min open".
        r.expectedMinutes = 3;
        r.coveredMinutes = 2;
        r.summary = {90, 95, 10, 30, 5, 2, 0, 1};
        r.days[0].minutes = 90;
        r.comparisonRange = {test::dayKey({2026, 3, 3}), test::dayKey({2026, 3, 3})};
        r.comparisonMinutes = 40;
        r.comparisonCurrentRange = r.range;
        // Kept different from the 90 minutes of the whole result, so the line for the compared
        // section cannot pass by printing the overall total.
        r.comparisonCurrentMinutes = 35;
        // Minutes since midnight: 870 = 14 * 60 + 30, printed as 14:30.
        r.comparisonHorizon = 870;
        r.allocations = {{u"$ambiguous"_s, u"Shared / ambiguous"_s, 90}};
        // The report line shows the 60 as "1 h" and the 1 as "1 entry". The 30 between them has no
        // place in the expected line.
        r.projects = {{{ReferenceKind::project, u"Alpha"_s}, 60, 30, 1, {}}};
        r.people = {{{ReferenceKind::person, u"Ann"_s}, 30, 0, 2, {}}};
        const QDate day(2026, 3, 4);
        // Times are minutes since midnight, so 540 to 600 is 09:00–10:00. The markers #[Alpha] and
        // @[Ann] are expected without brackets in the output. The second entry has 0 net minutes
        // but is still expected as "30 min", so the printed duration comes from the block's own
        // times, not from the net value.
        r.entries = {test::listed(day, entry(u"Review #[Alpha]"_s, 540, 600, BlockKind::logged, u"with @[Ann]"_s), 60),
                     test::listed(day, entry(u"Planning"_s, 600, 630, BlockKind::planned, u"   "_s), 0)};
        return r;
    }

    // The expected texts are English, so the language is fixed for every test. A test that needs
    // another one puts its own ScopedLanguage on top for a while.
    test::ScopedLanguage language{AppLanguage::en};
    QTemporaryDir dir;
    // Must stay below dir: members are initialised in declaration order, and the peer is built
    // from dir's path.
    test::PdfPeer peer{dir.path()};
};

TEST_F(StatisticsPdfTest, AnA4ReportWithItsSectionsInOrder)
{
    const QString path = write(richResult(), true, true);
    // Kept for looking at, beside the tests.
    const QString out = QCoreApplication::applicationDirPath() + u"/pictures"_s;
    QDir().mkpath(out);
    // QFile::copy refuses to replace an existing file, so the copy from an earlier run has to go
    // first. The results are not checked, because a missing copy says nothing about the report.
    QFile::remove(out + u"/statistics-report.pdf"_s);
    QFile::copy(path, out + u"/statistics-report.pdf"_s);

    // The allocations need more room than the first page has left after the chart.
    EXPECT_EQ(peer.pages(path), 2);
    // A4 in PDF points, rounded to whole ones.
    EXPECT_TRUE(peer.info(path).contains(QRegularExpression(u"Page size:\\s+595 x 842 pts"_s)));
    const QString all = peer.text(path);
    const QStringList order{
        u"Statistics\n"_s,
        u"Mar 4, 2026 – Mar 4, 2026"_s,
        u"Generated "_s,
        u"References: Alpha, Ann"_s,
        u"Search: review"_s,
        u"Allocation: Shared / ambiguous"_s,
        u"Worked time: 1 h 30 min"_s,
        u"Daily average: 1 h 30 min · 1 active day\nMeeting time: Choose meeting tags · 1 active project"_s,
        u"Recording coverage: 67% · 1 min open (whole period)"_s,
        u"Compared current section: Mar 4, 2026 – Mar 4, 2026 · 35 min"_s,
        u"Comparison through 14:30"_s,
        u"Comparison: Mar 3, 2026 – Mar 3, 2026 · 40 min"_s,
        u"Time details"_s,
        u"Worked so far: 1 h 30 min · Full recorded duration: 1 h 35 min"_s,
        u"Breaks: 30 min · Planned: 10 min · Unreviewed calendar copies: 0 min"_s,
        u"Parallel: 5 min · Work / break conflicts: 2 min · Worked time"_s,
        u"Work over time"_s,
        u"1 day · Maximum 1 h 30 min"_s,
        u"KavelWorklog · 1"_s,
        u"Time by project · additive allocation"_s,
        u"Shared / ambiguous · 1 h 30 min"_s,
        u"Projects · linked time"_s,
        u"#Alpha · 1 h · 1 entry"_s,
        u"Tags · linked time"_s,
        u"No matching references."_s,
        u"People & mentions · linked time"_s,
        u"@Ann · 30 min · 2 entries"_s,
        u"Overall work counts each minute once"_s,
        u"Entries · 2"_s,
        u"Mar 4, 2026 · 09:00–10:00 · 1 h · logged"_s,
        u"Review #Alpha"_s,
        u"with @Ann"_s,
        u"Mar 4, 2026 · 10:00–10:30 · 30 min · planned"_s,
        u"Planning"_s,
        u"Entry durations may overlap and are not additive work totals."_s,
        u"KavelWorklog · 2"_s,
    };
    // Each search starts after the previous match, so the list checks order as well as presence,
    // and a text that occurs twice must be found twice. The footer "KavelWorklog · 1" between the
    // chart and the allocations also fixes where the first page ends.
    qsizetype at = 0;
    for (const QString& piece : order) {
        const qsizetype found = all.indexOf(piece, at);
        // Fatal, because after a miss there is no position from which the next piece could be
        // searched.
        ASSERT_GE(found, 0) << "missing or out of order: " << piece.toStdString() << "\n" << all.toStdString();
        at = found + piece.size();
    }
}

// The total's label takes its colon as each language writes it.
TEST_F(StatisticsPdfTest, TheTotalsColonFollowsTheLanguage)
{
    const struct {
        AppLanguage language;
        const char* line;
    } cases[] = {
        {AppLanguage::en, "Worked time: 1 h 30 min"},
        {AppLanguage::de, "Arbeitszeit: 1 h 30 Min."},
        {AppLanguage::fr, "Temps travaillé : 1 h 30 min"},
        {AppLanguage::pl, "Czas pracy: 1 godz. 30 min"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // Lives for one turn of the loop, so the fixture's English is back before the next case
        // sets its own language.
        const test::ScopedLanguage shown(c.language);
        const QString all = peer.text(write(richResult(), false, false, toText(c.language) + u".pdf"_s));
        EXPECT_TRUE(all.contains(QString::fromUtf8(c.line))) << all.toStdString();
    }
}

TEST_F(StatisticsPdfTest, CoverageWithoutScheduledTimeAndSectionsLeftOut)
{
    StatisticsResult r = test::oneDayResult();
    // With nothing expected there is no percentage to form, so a dash is printed. The open time is
    // 0 and not -15, although 15 minutes are covered.
    r.expectedMinutes = 0;
    r.coveredMinutes = 15;
    // Only the comparison's range and minutes are set. Without a current section and a horizon,
    // their two lines must be missing while the plain comparison line remains.
    r.comparisonRange = r.range;
    r.comparisonMinutes = 5;
    const QString all = peer.text(write(r, true, false));
    EXPECT_TRUE(all.contains(u"Recording coverage: — · 0 min open (whole period)"_s)) << all.toStdString();
    EXPECT_FALSE(all.contains(u"Compared current section"_s));
    EXPECT_FALSE(all.contains(u"Comparison through"_s));
    EXPECT_TRUE(all.contains(u"Comparison: Mar 4, 2026 – Mar 4, 2026 · 5 min"_s));
    EXPECT_FALSE(all.contains(u"References:"_s) || all.contains(u"Search:"_s) || all.contains(u"Allocation:"_s));
    EXPECT_FALSE(all.contains(u"Entries ·"_s)) << "no entries, and notes change nothing then";
    EXPECT_TRUE(all.contains(u"1 day · Maximum 1 min"_s)) << "nothing counted scales to one minute";

    // 1 of 8 is 12.5%, exactly on the rounding border.
    r.expectedMinutes = 8;
    r.coveredMinutes = 1;
    EXPECT_TRUE(peer.text(write(r)).contains(u"Recording coverage: 13%"_s)) << "12.5 goes up";
}

TEST_F(StatisticsPdfTest, DailyBarsUpToSixtyTwoDaysThenWeeklyBars)
{
    // Equal minutes on all 62 days give bars of equal height, so a single row near the top crosses
    // every one of them.
    const std::optional<QImage> daily = pageWith(peer.pictures(
        write(test::daysResult({2026, 3, 2}, 62, [](int) { return 30; }), false, false, u"daily.pdf"_s), u"daily"_s),
        isChartBar);
    ASSERT_TRUE(daily);
    const auto bars = extent(*daily, isChartBar);
    ASSERT_TRUE(bars);
    EXPECT_EQ(bars->first, 43);
    EXPECT_NEAR(bars->second, 553, 2);
    // Finds the first row with bar colour; the loop stops as soon as top is set. Counting happens
    // one row lower, since the edge row may be only partly covered.
    int top = -1;
    for (int y = 0; y < daily->height() && top < 0; ++y)
        top = runsAlong(*daily, y, isChartBar) > 0 ? y : -1;
    EXPECT_EQ(runsAlong(*daily, top + 1, isChartBar), 62);

    // 2 March to 3 May 2026 is 63 days across the clock change: nine weeks from Monday.
    const StatisticsResult nine = test::daysResult({2026, 3, 2}, 63, [](int i) { return i < 7 ? 10 : 20; });
    // The first week sums to 7 * 10 = 70 minutes and the other eight to 7 * 20 = 140, which is the
    // "2 h 20 min" maximum. The first bar is therefore half as tall as the rest.
    const QString weekly = write(nine, false, false, u"weekly.pdf"_s);
    EXPECT_TRUE(peer.text(weekly).contains(u"9 weeks · Maximum 2 h 20 min"_s)) << peer.text(weekly).toStdString();
    const std::optional<QImage> weeks = pageWith(peer.pictures(weekly, u"weekly"_s), isChartBar);
    ASSERT_TRUE(weeks);
    // Across the top of the tall bars, eight bars; across the bottom, all nine.
    int high = -1;
    // Ends as the last row that shows bar colour, while high keeps the first. Their distance is
    // the height of the tallest bar.
    int low = -1;
    for (int y = 0; y < weeks->height(); ++y) {
        if (runsAlong(*weeks, y, isChartBar) > 0) {
            high = high < 0 ? y : high;
            low = y;
        }
    }
    ASSERT_GE(high, 0);
    // One row inside each edge, to avoid blended pixels. The half-height bar of the first week
    // does not reach the upper row, hence eight there and nine below.
    EXPECT_EQ(runsAlong(*weeks, high + 1, isChartBar), 8);
    EXPECT_EQ(runsAlong(*weeks, low - 1, isChartBar), 9);
    EXPECT_NEAR(low - high, 108, 2) << "the tallest bar is 108 points";

    // A range that cuts its first and last week sums only its own days of them.
    const StatisticsResult cut = test::daysResult({2026, 3, 4}, 63, [](int) { return 10; });
    // 4 March 2026 is a Wednesday. The 63 days split into 5 days (50 minutes), eight full weeks
    // (70 minutes each) and 2 days (20 minutes): ten bars with a maximum of 1 h 10 min.
    EXPECT_TRUE(peer.text(write(cut, false, false, u"cut.pdf"_s)).contains(u"10 weeks · Maximum 1 h 10 min"_s));
    // One day fewer from the same Wednesday gives daily bars again, so the limit counts days and
    // not the calendar weeks touched.
    EXPECT_TRUE(peer.text(write(test::daysResult({2026, 3, 4}, 62), false, false, u"62.pdf"_s))
                    .contains(u"62 days · Maximum 1 min"_s));
}

TEST_F(StatisticsPdfTest, AllocationBarsAreShareOfTheMinutes)
{
    struct Case {
        const char* name;
        std::int64_t minutes;
        int lastPixel;
    };
    // From x 42: 511 points cover the pixels up to 552, 255.5 points half of 297, which the
    // rasteriser may blend.
    for (const Case& c : {Case{"all of the minutes", 120, 552}, Case{"half of them", 60, 297}}) {
        SCOPED_TRACE(c.name);
        StatisticsResult r = test::oneDayResult();
        // The whole that a bar is measured against: 60 of 120 minutes gives half of 511 points, so
        // the bar ends at 42 + 255.5 = 297.5, within pixel 297.
        r.minutes = 120;
        r.allocations = {{u"#a"_s, u"A"_s, c.minutes}};
        // Holds the minutes, so the two cases use separate files and picture names.
        const QString name = u"bar-%1"_s.arg(c.minutes);
        const std::optional<QImage> page =
            pageWith(peer.pictures(write(r, false, false, name + u".pdf"_s), name), isAllocationBar);
        ASSERT_TRUE(page);
        const auto bar = extent(*page, isAllocationBar);
        ASSERT_TRUE(bar);
        // The left edge stays put whatever the share; only the right end moves.
        EXPECT_EQ(bar->first, 42);
        EXPECT_NEAR(bar->second, c.lastPixel, 1);
    }
}

TEST_F(StatisticsPdfTest, ManyEntriesFlowOverPagesEachWithItsFooterAndBar)
{
    StatisticsResult r = test::oneDayResult();
    // Ninety lines for the note of entry 30, so that a single entry has a long text of its own to
    // flow.
    QStringList longNote;
    for (int i = 0; i < 90; ++i)
        longNote << u"note line %1"_s.arg(i);
    for (int i = 0; i < 60; ++i) {
        r.entries.push_back(test::listed({2026, 3, 4}, entry(u"Entry %1"_s.arg(i, 2, 10, QLatin1Char('0')), i, i + 1,
                                                             BlockKind::logged, i == 30 ? longNote.join(u'\n') : QString()),
                                         1));
    }
    // Notes must be on here, otherwise the long note would not be printed.
    const QString path = write(r, true, true);
    const int count = peer.pages(path);
    ASSERT_GE(count, 4);
    const QString all = peer.text(path);
    qsizetype at = 0;
    for (int i = 0; i < 60; ++i) {
        // The line break in the search text ties the match to the end of a line, so a title with
        // something after it does not count.
        const qsizetype found = all.indexOf(u"Entry %1\n"_s.arg(i, 2, 10, QLatin1Char('0')), at);
        ASSERT_GE(found, 0) << i;
        at = found;
        if (i == 30) {
            for (const QString& line : longNote) {
                at = all.indexOf(line + u'\n', at);
                ASSERT_GE(at, 0) << line.toStdString();
            }
        }
    }
    const std::vector<QImage> images = peer.pictures(path);
    // One picture per page; the loop below indexes the pictures by page number and depends on it.
    ASSERT_EQ(int(images.size()), count);
    for (int p = 1; p <= count; ++p) {
        // Pages count from 1 for the peer, pictures from 0 in the vector.
        EXPECT_TRUE(peer.text(path, p).contains(u"KavelWorklog · %1\n"_s.arg(p))) << p;
        const QImage& image = images[std::size_t(p - 1)];
        ASSERT_EQ(image.size(), QSize(595, 842));
        // PDF heights count up from the bottom and picture rows down from the top, so height 800
        // is row 842 - 800 = 42. The accent colour must show there on every page, not just the
        // first.
        EXPECT_TRUE(isAccent(image.pixelColor(300, 842 - 800))) << p;
        // Between the bottom margin (y 55) and the footer's glyphs nothing is drawn.
        for (int y = 842 - 54; y < 842 - 36; ++y)
            for (int x = 0; x < 595; x += 2)
                ASSERT_EQ(image.pixelColor(x, y), QColor(Qt::white)) << p << ": " << x << "," << y;
    }
}

// Day keys are midnights of the result's zone; in a zone hours behind, the same instant is the
// evening before, so the days print in the result's zone.
TEST_F(StatisticsPdfTest, DaysPrintInTheZoneOfTheResult)
{
    // Midnight of 4 March in Berlin is 15:00 on 3 March in Los Angeles. Days printed in the
    // system's zone would show up as "Mar 3, 2026".
    const test::ScopedSystemZone losAngeles("America/Los_Angeles");
    StatisticsResult r = test::oneDayResult();
    // Minutes 30 to 60 after midnight, to be printed as 00:30–01:00 whatever the system's zone is.
    r.entries = {test::listed({2026, 3, 4}, entry(u"Early"_s, 30, 60), 30)};
    const QString all = peer.text(write(r, false, true));
    EXPECT_TRUE(all.contains(u"Mar 4, 2026 – Mar 4, 2026"_s)) << all.toStdString();
    EXPECT_TRUE(all.contains(u"Mar 4, 2026 · 00:30–01:00"_s));
    EXPECT_FALSE(all.contains(u"Mar 3, 2026"_s));
}

TEST_F(StatisticsPdfTest, AnotherLanguageChangesTheTextsNotTheFigures)
{
    const StatisticsResult r = richResult();
    // Replaces the fixture's English until the end of the test. The result itself is
    // language-neutral: its allocation label is stored as the English source text and is expected
    // in German only in the output.
    const test::ScopedLanguage german(AppLanguage::de);
    const QString all = peer.text(write(r, true, true));
    EXPECT_TRUE(all.contains(u"Statistik\n"_s));
    EXPECT_TRUE(all.contains(u"Erfassungsabdeckung: 67%"_s)) << all.toStdString();
    EXPECT_TRUE(all.contains(u"Vergleich bis 14:30"_s));
    EXPECT_TRUE(all.contains(u"Geteilt / mehrdeutig · 1 h 30 Min."_s));
    EXPECT_TRUE(all.contains(u"09:00–10:00 · 1 h · logged"_s)) << "the kinds are never translated";
    EXPECT_TRUE(all.contains(u"KavelWorklog · 1"_s));
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
