/*
 * Pins the CSV and plain-text output of the report exporter, mostly as literal German strings.
 * Hand-built reports go in, and the result is compared whole or line by line, so a changed order,
 * label or separator fails here. The day summaries are set by hand and are independent of the
 * blocks, which lets a test tell a copied figure from a computed one. The CSV is also read back by
 * Python's parser, to check the quoting with a reader that shares no code with the exporter.
 */
#include "workflows/reports/ReportExporter.h"

#include "ReportFixtures.h"
#include "support/TestSupport.h"

#include "domain/timeline/TimelineLogic.h"
#include "foundation/l10n/AppLocalization.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryFile>

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using test::makeReport;
using test::reportBlock;
using test::reportDay;

// The three bytes of the UTF-8 byte order mark; csvLines cuts off the same number.
const QByteArray bom = QByteArrayLiteral("\xEF\xBB\xBF");

// Checks the frame of the file, then gives its rows without the byte order mark. A final line
// break would add an empty last row and upset the row counts below. The split is at CR LF, so a
// lone line feed inside a cell leaves its row whole.
QStringList csvLines(const QByteArray& csv)
{
    EXPECT_TRUE(csv.startsWith(bom));
    EXPECT_FALSE(csv.endsWith("\r\n"));
    return QString::fromUtf8(csv.mid(3)).split(QStringLiteral("\r\n"));
}

class ReportExporterTest : public ::testing::Test {
protected:
    test::ScopedLanguage german{AppLanguage::de};
    ReportExporter exporter;
};

// Compares the bytes of the whole file: header, total and two balance rows, with three line breaks
// between the four. Without days there is no daily sum, no hint and no pause or open-time row.
TEST_F(ReportExporterTest, CsvOfAReportWithoutDays)
{
    const QByteArray csv = exporter.csv(makeReport({}));
    const QString expected = QStringLiteral(
        "\"Zeilentyp\";\"Datum\";\"Von\";\"Bis\";\"Minuten\";\"Tätigkeit\";\"Notiz\";\"Status\"\r\n"
        "\"Gesamtsumme\";\"\";\"\";\"\";\"0\";\"Geleistete Arbeit (ohne Doppelzählung)\";\"\";\"Vollständig\"\r\n"
        "\"Bilanz\";\"\";\"\";\"\";\"0\";\"Erfasste Dauer (nach Pausen)\";\"\";\"\"\r\n"
        "\"Bilanz\";\"\";\"\";\"\";\"0\";\"Geplante Dauer\";\"\";\"\"");
    EXPECT_EQ(csv, bom + expected.toUtf8());
}

// One block per case, in a day whose summary is left at zero. Times are minutes since midnight:
// 1350 to 1440 gives 22:30 to 24:00 and 90 minutes, so the end of the day is not written as 00:00.
// The first case carries a note that must stay out while notes are off.
TEST_F(ReportExporterTest, CsvEntryRows)
{
    struct Case {
        const char* name;
        TimeBlock block;
        bool notes;
        QString row;
    };
    // A cell that a spreadsheet would take for a formula gets a leading apostrophe. Blanks before
    // the sign do not hide it and are kept, so "  -x" becomes "'  -x", while "a =b" stays as it
    // is. Numbers are guarded too: 600 to 590 gives -10 minutes, written as "'-10".
    const std::vector<Case> cases{
        {"until midnight, notes off", reportBlock(QStringLiteral("Deploy"), 1350, 1440, BlockKind::logged, QStringLiteral("n")),
         false, QStringLiteral("\"Eintrag\";\"2026-03-04\";\"22:30\";\"24:00\";\"90\";\"Deploy\";\"\";\"Arbeit\"")},
        {"formula title", reportBlock(QStringLiteral("=SUM(A1)"), 480, 540), false,
         QStringLiteral("\"Eintrag\";\"2026-03-04\";\"08:00\";\"09:00\";\"60\";\"'=SUM(A1)\";\"\";\"Arbeit\"")},
        {"guard before the untrimmed text", reportBlock(QStringLiteral("  -x"), 480, 540, BlockKind::pause), false,
         QStringLiteral("\"Eintrag\";\"2026-03-04\";\"08:00\";\"09:00\";\"60\";\"'  -x\";\"\";\"Pause\"")},
        {"quotes and semicolons", reportBlock(QStringLiteral("Call \"A\"; B"), 480, 510, BlockKind::planned), false,
         QStringLiteral("\"Eintrag\";\"2026-03-04\";\"08:00\";\"08:30\";\"30\";\"Call \"\"A\"\"; B\";\"\";\"Geplant\"")},
        {"references flattened, notes on",
         reportBlock(QStringLiteral("Work #[Alpha]"), 600, 615, BlockKind::calendar, QStringLiteral("+@[Ann] said")),
         true,
         QStringLiteral("\"Eintrag\";\"2026-03-04\";\"10:00\";\"10:15\";\"15\";\"Work #Alpha\";\"'+@Ann said\";\"Kalender · ungeprüft\"")},
        {"leading tab", reportBlock(QStringLiteral("\tplain"), 480, 540), false,
         QStringLiteral("\"Eintrag\";\"2026-03-04\";\"08:00\";\"09:00\";\"60\";\"'\tplain\";\"\";\"Arbeit\"")},
        {"text after inner blanks is no formula", reportBlock(QStringLiteral("a =b"), 480, 540), false,
         QStringLiteral("\"Eintrag\";\"2026-03-04\";\"08:00\";\"09:00\";\"60\";\"a =b\";\"\";\"Arbeit\"")},
        {"end before start", reportBlock(QStringLiteral("Odd"), 600, 590), false,
         QStringLiteral("\"Eintrag\";\"2026-03-04\";\"10:00\";\"09:50\";\"'-10\";\"Odd\";\"\";\"Arbeit\"")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList lines = csvLines(exporter.csv(makeReport({reportDay({2026, 3, 4}, {c.block})}, c.notes)));
        // Header, the one entry, eight summary rows for the day and three for the report make 13.
        // This has to be an ASSERT, since the next line indexes into the list.
        ASSERT_EQ(lines.size(), 1 + 1 + 8 + 3);
        EXPECT_EQ(lines[1], c.row);
    }
}

// The day has no blocks, so its figures can come only from the summary given here. Nearly all
// values differ, which shows a figure that lands in the wrong row; pause and open time are both 30
// and are told apart by their labels. The count of entries to check stands in the note column,
// with the minutes left empty.
TEST_F(ReportExporterTest, CsvSummaryRowsOfADayWithoutBlocks)
{
    TimeSummary s;
    s.worked = 120;
    s.recorded = 130;
    s.planned = 15;
    s.parallel = 5;
    s.paused = 30;
    s.missing = 30;
    s.pauseConflict = 2;
    const QStringList lines = csvLines(exporter.csv(makeReport({reportDay({2026, 3, 4}, {}, s)})));
    const QStringList expected{
        QStringLiteral("\"Tagessumme\";\"2026-03-04\";\"\";\"\";\"120\";\"Geleistete Arbeit (ohne Doppelzählung)\";\"\";\"Noch unvollständig\""),
        QStringLiteral("\"Bilanz\";\"2026-03-04\";\"\";\"\";\"130\";\"Erfasste Dauer (nach Pausen)\";\"\";\"\""),
        QStringLiteral("\"Bilanz\";\"2026-03-04\";\"\";\"\";\"15\";\"Geplante Dauer\";\"\";\"\""),
        QStringLiteral("\"Hinweis\";\"2026-03-04\";\"\";\"\";\"5\";\"Parallele Minuten\";\"\";\"Bereits in der Tagessumme berücksichtigt\""),
        QStringLiteral("\"Bilanz\";\"2026-03-04\";\"\";\"\";\"30\";\"Pause\";\"\";\"Eindeutige Pausenminuten\""),
        QStringLiteral("\"Bilanz\";\"2026-03-04\";\"\";\"\";\"30\";\"Noch offen\";\"\";\"Vergangene unbelegte Kernzeit\""),
        QStringLiteral("\"Hinweis\";\"2026-03-04\";\"\";\"\";\"2\";\"Arbeit/Pause-Überschneidung\";\"\";\"Aus der Arbeitszeit abgezogen\""),
        QStringLiteral("\"Hinweis\";\"2026-03-04\";\"\";\"\";\"\";\"Einträge zu prüfen\";\"0\";\"Nicht als Arbeit gezählt\""),
        QStringLiteral("\"Gesamtsumme\";\"\";\"\";\"\";\"120\";\"Geleistete Arbeit (ohne Doppelzählung)\";\"\";\"Noch unvollständig\""),
    };
    // Nine of the twelve rows are compared: the eight of the day and the first of the three report
    // rows. The offset of one in the loop skips the header.
    ASSERT_EQ(lines.size(), 1 + 8 + 3);
    for (qsizetype i = 0; i < expected.size(); ++i)
        EXPECT_EQ(lines[i + 1], expected[i]) << i;
}

// A spreadsheet-grade reader (Python's csv module) keeps eight columns per row, whatever the texts hold.
TEST_F(ReportExporterTest, CsvReadsBackWithARealReader)
{
    // Each text serves as title and as note, and holds something that could split a cell or a row:
    // separator, line break, quotes or tab. The two that start with a control character, at 4 and
    // 6, also need the formula guard.
    const QStringList titles{QStringLiteral("a;b"), QStringLiteral("line\nbreak"), QStringLiteral("\"quoted\""),
                             QStringLiteral("tab\tin"), QStringLiteral("\r=1"), QStringLiteral("Zażółć gęślą"),
                             QStringLiteral("\tlead")};
    std::vector<TimeBlock> blocks;
    for (qsizetype i = 0; i < titles.size(); ++i)
        blocks.push_back(reportBlock(titles[i], 480 + i * 30, 500 + i * 30, BlockKind::logged, titles[i]));
    const QByteArray csv = exporter.csv(makeReport({reportDay({2026, 3, 4}, blocks)}, true));
    // The tool is driven through a file so that the reader sees the exact bytes.
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    file.write(csv);
    // Closing flushes the bytes before the other process reads them; the temporary file itself
    // stays until the object goes.
    file.close();
    // utf-8-sig drops the byte order mark, and newline='' hands the line breaks inside quoted
    // cells to the parser unchanged.
    const auto out = test::runTool(
        QStringLiteral("python3"),
        {QStringLiteral("-c"),
         QStringLiteral("import csv,sys,json; f=open(sys.argv[1], encoding='utf-8-sig', newline='');"
                        " print(json.dumps(list(csv.reader(f, delimiter=';'))))"),
         file.fileName()});
    if (!out)
        KAVEL_SKIP("python3 is not installed");
    const QJsonArray rows = QJsonDocument::fromJson(*out).array();
    // The line breaks inside cells must not add rows: 1 + 7 + 8 + 3 = 19.
    ASSERT_EQ(rows.size(), 1 + titles.size() + 8 + 3);
    for (const auto& row : rows)
        EXPECT_EQ(row.toArray().size(), 8);
    // Row 0 is the header; columns 5 and 6 are title and note. Apart from the guard, the text must
    // come back unchanged.
    for (qsizetype i = 0; i < titles.size(); ++i) {
        const QString expected = (i == 4 || i == 6 ? QStringLiteral("'") : QString()) + titles[i];
        EXPECT_EQ(rows[i + 1].toArray()[5].toString(), expected) << i;
        EXPECT_EQ(rows[i + 1].toArray()[6].toString(), expected) << i;
    }
}

// The two empty lines after the title stand where a filled report has its period and its project,
// as the next test shows.
TEST_F(ReportExporterTest, TextOfAReportWithoutDays)
{
    const WorklogReport report = makeReport({});
    const QString expected = QStringLiteral("KavelWorklog · ") + report.title() +
                             QStringLiteral("\n\n\nGeleistete Arbeit: 0 Min. · Pause: 0 Min. · Offen: 0 Min.\n"
                                            "Erfasste Dauer: 0 Min. · Geplant: 0 Min.\n\n"
                                            "Gesamtarbeitszeit zählt jede Minute einmal. Pausen werden abgezogen. "
                                            "Kalenderkopien zählen erst nach Übernahme als Arbeit.");
    EXPECT_EQ(exporter.text(report), expected);
}

// The figures come from the summaries and not from the blocks: lunch lasts 30 minutes and the plan
// an hour, yet pause and planned time read 0. The report's head adds up the days, with 90 minutes
// worked from one and 30 open from the other. The lines for parallel time and overlap appear where
// their figure is above zero, so the first day has neither.
TEST_F(ReportExporterTest, TextOfDaysWithAndWithoutBlocks)
{
    TimeSummary open;
    open.missing = 30;
    TimeSummary busy;
    busy.worked = 90;
    busy.recorded = 90;
    busy.parallel = 10;
    busy.pauseConflict = 5;
    busy.unreviewed = 2;
    const ReportDay empty = reportDay({2026, 3, 3}, {}, open);
    // The blocks cover the four kinds and four forms of note: blanks, an empty string, none given
    // and one with a reference. In the expected text a title sits between the isolate marks U+2068
    // and U+2069, and a reference inside it has a pair of its own.
    const ReportDay full = reportDay(
        {2026, 3, 4},
        {reportBlock(QStringLiteral("Review #[Alpha]"), 480, 570, BlockKind::logged, QStringLiteral("  ")),
         reportBlock(QStringLiteral("Lunch"), 720, 750, BlockKind::pause, QString()),
         reportBlock(QStringLiteral("Plan"), 800, 860, BlockKind::planned),
         reportBlock(QStringLiteral("Standup"), 900, 915, BlockKind::calendar, QStringLiteral("with @[Ann]"))},
        busy);
    const WorklogReport report = makeReport({empty, full}, true, QStringLiteral("#Alpha"));
    const QStringList lines = exporter.text(report).split(u'\n');
    const QStringList expected{
        QStringLiteral("KavelWorklog · ") + report.title(),
        report.period(),
        QStringLiteral("#Alpha"),
        QStringLiteral("Geleistete Arbeit: 1 h 30 Min. · Pause: 0 Min. · Offen: 30 Min."),
        QStringLiteral("Erfasste Dauer: 1 h 30 Min. · Geplant: 0 Min."),
        QStringLiteral("Parallel erfasst: 10 Min. (nicht doppelt gezählt)"),
        QStringLiteral("Arbeit und Pause überschneiden sich: 5 Min."),
        QStringLiteral("Noch unvollständig · 2 Einträge zu prüfen"),
        QString(),
        report.dayLabel(empty.date),
        QStringLiteral("Geleistete Arbeit: 0 Min. · Pause: 0 Min. · Offen: 30 Min."),
        QStringLiteral("Erfasste Dauer: 0 Min. · Geplant: 0 Min."),
        QStringLiteral("Noch unvollständig · 0 Einträge zu prüfen"),
        QStringLiteral("Keine Einträge."),
        QString(),
        report.dayLabel(full.date),
        QStringLiteral("Geleistete Arbeit: 1 h 30 Min. · Pause: 0 Min. · Offen: 0 Min."),
        QStringLiteral("Erfasste Dauer: 1 h 30 Min. · Geplant: 0 Min."),
        QStringLiteral("Parallel erfasst: 10 Min. (nicht doppelt gezählt)"),
        QStringLiteral("Arbeit und Pause überschneiden sich: 5 Min."),
        QStringLiteral("Noch unvollständig · 2 Einträge zu prüfen"),
        QString::fromUtf16(u"08:00–09:30  \u2068Review \u2068#Alpha\u2069\u2069  (1 h 30 Min.)"),
        QStringLiteral("  "), // a note of blanks is not empty
        QString(),
        QString::fromUtf16(u"12:00–12:30  \u2068Lunch\u2069  (30 Min.) · Pause"),
        QString(),
        QString::fromUtf16(u"13:20–14:20  \u2068Plan\u2069  (1 h) · Geplant"),
        QString(),
        QString::fromUtf16(u"15:00–15:15  \u2068Standup\u2069  (15 Min.) · Noch zu prüfen"),
        QStringLiteral("with @Ann"),
        QString(),
        QString(),
        QStringLiteral("Gesamtarbeitszeit zählt jede Minute einmal. Pausen werden abgezogen. Kalenderkopien zählen "
                       "erst nach Übernahme als Arbeit."),
    };
    // Comparing the complete list also catches a surplus or missing blank line between entries and
    // days.
    EXPECT_EQ(lines, expected);
    // Notes off: no note line at all.
    const QString withoutNotes = exporter.text(makeReport({full}, false));
    EXPECT_FALSE(withoutNotes.contains(QStringLiteral("with @Ann")));
}

TEST_F(ReportExporterTest, RendersInTheInterfaceLanguage)
{
    // Takes over from the fixture's German for the length of this test.
    test::ScopedLanguage english(AppLanguage::en);
    const QStringList lines = csvLines(exporter.csv(makeReport({})));
    // The first header cell, in quotes as csvCell writes it; csvLines has already removed the byte
    // order mark before it.
    EXPECT_EQ(lines[0].section(u';', 0, 0), ReportExporter::csvCell(l10n(u"Zeilentyp")));
    // The expected header above comes from l10n too, so it would also match if the lookup gave
    // back its German key. This makes sure a translation took place.
    EXPECT_NE(l10n(u"Zeilentyp"), QStringLiteral("Zeilentyp"));
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
