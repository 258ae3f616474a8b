// The report PDF as an independent reader sees it: poppler's pdfinfo, pdftotext and pdftoppm.
#include "workflows/reports/ReportExporter.h"

#include "PdfPeer.h"
#include "ReportFixtures.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using test::makeReport;
using test::reportBlock;
using test::reportDay;

class ReportPdfTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!test::PdfPeer::available())
            KAVEL_SKIP("poppler-utils are not installed");
        ASSERT_TRUE(dir.isValid());
    }

    QString write(const QByteArray& pdf) { return peer.write(pdf); }
    QString info(const QString& path) { return peer.info(path); }
    int pages(const QString& path) { return peer.pages(path); }
    QString text(const QString& path, int page = 0) { return peer.text(path, page); }
    std::vector<QImage> pictures(const QString& path) { return peer.pictures(path); }
    static bool isAccent(QColor c) { return c.red() > 180 && c.green() > 230 && c.blue() < 120; }

    test::ScopedLanguage german{AppLanguage::de};
    ReportExporter exporter;
    QTemporaryDir dir;
    test::PdfPeer peer{dir.path()};
};

TEST_F(ReportPdfTest, AReportWithoutDaysIsOneA4Page)
{
    const WorklogReport report = makeReport({});
    const QString path = write(exporter.pdf(report));
    const QString meta = info(path);
    EXPECT_EQ(pages(path), 1);
    EXPECT_TRUE(meta.contains(QRegularExpression(QStringLiteral("Page size:\\s+595 x 842 pts")))) << meta.toStdString();
    const QString all = text(path);
    const qsizetype title = all.indexOf(QStringLiteral("KavelWorklog · ") + report.title());
    const qsizetype totals = all.indexOf(QStringLiteral("Geleistete Arbeit: 0 Min. · Pause: 0 Min. · Offen: 0 Min."));
    const qsizetype footnote = all.indexOf(QStringLiteral("Gesamtarbeitszeit zählt jede Minute einmal."));
    EXPECT_TRUE(title >= 0 && title < totals && totals < footnote) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("KavelWorklog · 1")));
}

TEST_F(ReportPdfTest, FourHundredEntriesFlowOverPagesWithNoLineLost)
{
    std::vector<ReportDay> days;
    TimeSummary daily;
    daily.worked = 400;
    for (int d = 0; d < 20; ++d) {
        std::vector<TimeBlock> blocks;
        for (int i = 0; i < 20; ++i) {
            const int n = d * 20 + i;
            blocks.push_back(reportBlock(QStringLiteral("Entry %1 Zażółć").arg(n, 3, 10, QLatin1Char('0')), 420 + i * 30,
                                         440 + i * 30, i % 7 == 3 ? BlockKind::calendar : BlockKind::logged,
                                         QStringLiteral("note %1").arg(n)));
        }
        days.push_back(reportDay(QDate(2026, 3, 1).addDays(d), std::move(blocks), daily));
    }
    const QString path = write(exporter.pdf(makeReport(std::move(days), true)));
    const int count = pages(path);
    ASSERT_GT(count, 10);

    const QString all = text(path);
    qsizetype at = 0;
    for (int n = 0; n < 400; ++n) {
        const QString title = QStringLiteral("Entry %1 Zażółć").arg(n, 3, 10, QLatin1Char('0'));
        const qsizetype found = all.indexOf(title, at);
        ASSERT_GE(found, 0) << "missing or out of order: " << title.toStdString();
        ASSERT_EQ(all.count(title), 1) << title.toStdString();
        at = found;
        // Each note line follows its own title.
        ASSERT_GE(all.indexOf(QStringLiteral("note %1\n").arg(n), found), 0) << n;
    }
    const qsizetype totals = all.indexOf(QStringLiteral("Geleistete Arbeit: 133 h 20 Min."));
    EXPECT_GE(totals, 0);
    EXPECT_LT(totals, all.indexOf(QStringLiteral("Entry 000")));
    EXPECT_GT(all.lastIndexOf(QStringLiteral("Gesamtarbeitszeit zählt")), at);

    // Every page: its own footer number and the accent bar, and no text below the footer line.
    for (int p = 1; p <= count; ++p) {
        const QString page = text(path, p);
        EXPECT_TRUE(page.contains(QStringLiteral("KavelWorklog · %1\n").arg(p))) << p;
    }
    const std::vector<QImage> images = pictures(path);
    ASSERT_EQ(int(images.size()), count);
    for (const QImage& image : images) {
        ASSERT_EQ(image.size(), QSize(595, 842));
        EXPECT_TRUE(isAccent(image.pixelColor(300, 842 - 797)));
        EXPECT_FALSE(isAccent(image.pixelColor(300, 842 - 790)));
        // Between the text's bottom limit (y 52) and the footer (y 25 + 9) nothing is drawn.
        for (int y = 842 - 51; y < 842 - 36; ++y)
            for (int x = 0; x < 595; x += 2)
                ASSERT_EQ(image.pixelColor(x, y), QColor(Qt::white)) << x << "," << y;
    }
}

TEST_F(ReportPdfTest, DashesBecomeHyphensAndKindLinesFollowTheirBlock)
{
    const WorklogReport report = makeReport(
        {reportDay({2026, 3, 4},
                   {reportBlock(QStringLiteral("Mail"), 480, 510, BlockKind::planned),
                    reportBlock(QStringLiteral("Sync"), 600, 630, BlockKind::calendar),
                    reportBlock(QStringLiteral("Break"), 720, 750, BlockKind::pause)}),
         reportDay({2026, 3, 5}, {})});
    const QString all = text(write(exporter.pdf(report)));
    EXPECT_FALSE(all.contains(u'\u2013'));
    EXPECT_TRUE(all.contains(QStringLiteral("08:00-08:30 Mail (30 Min.)\nGeplant"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("10:00-10:30 Sync (30 Min.)\nKalender · noch zu prüfen")));
    EXPECT_TRUE(all.contains(QStringLiteral("12:00-12:30 Break (30 Min.)\nPause")));
    EXPECT_TRUE(all.contains(QStringLiteral("Keine Einträge.")));
}

// A title that turns its text around with a right-to-left override turns only itself: the
// program's own times and duration beside it keep their order, and a control character in it
// leaves no box.
TEST_F(ReportPdfTest, ATitlesDirectionControlsStayInsideTheTitle)
{
    const WorklogReport report = makeReport({reportDay(
        {2026, 3, 4},
        {reportBlock(QString::fromUtf16(u"Rechnung \u202Egnp.exe Bidi\u0007"), 480, 510, BlockKind::logged),
         reportBlock(QString::fromUtf16(u"Tests #[\u202EOps] mit @[Tom Fischer]"), 540, 570, BlockKind::logged)})});
    const QString all = text(write(exporter.pdf(report)));
    EXPECT_TRUE(all.contains(QStringLiteral("(30 Min.)"))) << all.toStdString();
    EXPECT_FALSE(all.contains(QStringLiteral(".niM 03"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("08:00-08:30"))) << all.toStdString();
    // An override in a reference's name ends with the reference.
    EXPECT_TRUE(all.contains(QStringLiteral("mit @Tom Fischer"))) << all.toStdString();
}

// A line of the PDF breaks beside a duration, never inside it: titles of every length put the
// end of the line at each place in "(1 h 35 Min.)".
TEST_F(ReportPdfTest, ADurationStaysOnOneLine)
{
    std::vector<TimeBlock> blocks;
    for (int n = 40; n < 90; ++n)
        blocks.push_back(reportBlock(QString(n, u'x'), 480, 575));
    const QString all = text(write(exporter.pdf(makeReport({reportDay({2026, 3, 4}, blocks)}))));
    EXPECT_EQ(all.count(QStringLiteral("(1 h 35 Min.)")), qsizetype(blocks.size())) << all.toStdString();
    for (const QString& cut : {QStringLiteral("(1\n"), QStringLiteral("(1 h\n"), QStringLiteral(" h 35\n")})
        EXPECT_FALSE(all.contains(cut)) << cut.toStdString();
}

// A word wider than the text column (a long link, say) breaks at the column's edge: every piece of
// it is in the text, and no ink reaches the page's edge.
TEST_F(ReportPdfTest, AWordWiderThanTheColumnBreaksAtItsEdge)
{
    QString word = QStringLiteral("https://example.org/");
    while (word.size() < 400)
        word += QStringLiteral("abcdefghij");
    const WorklogReport report = makeReport(
        {reportDay({2026, 3, 4}, {reportBlock(word, 480, 540, BlockKind::logged, word)})}, true);
    const QString path = write(exporter.pdf(report));
    const QString all = text(path);
    EXPECT_FALSE(all.contains(word));
    EXPECT_EQ(QString(all).remove(u'\n').count(word), 2) << all.toStdString();
    const std::vector<QImage> shown = pictures(path);
    ASSERT_FALSE(shown.empty());
    const QImage& page = shown.front();
    int rightmostInk = -1;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = page.width() - 1; x > rightmostInk; --x) {
            if (qGray(page.pixel(x, y)) < 128) {
                rightmostInk = x;
                break;
            }
        }
    }
    EXPECT_LT(rightmostInk, page.width() * 95 / 100);
}

TEST_F(ReportPdfTest, AParagraphLongerThanAPageContinuesOnTheNext)
{
    QStringList noteLines;
    for (int i = 0; i < 120; ++i)
        noteLines << QStringLiteral("line %1 of a very long note").arg(i);
    const WorklogReport report = makeReport(
        {reportDay({2026, 3, 4}, {reportBlock(QStringLiteral("Long"), 480, 540, BlockKind::logged,
                                              noteLines.join(u'\n'))})},
        true);
    const QString path = write(exporter.pdf(report));
    const int count = pages(path);
    ASSERT_GE(count, 2);
    const QString all = text(path);
    qsizetype at = 0;
    for (const QString& line : noteLines) {
        const qsizetype found = all.indexOf(line + u'\n', at);
        ASSERT_GE(found, 0) << line.toStdString();
        at = found;
    }
    EXPECT_TRUE(text(path, count).contains(QStringLiteral("KavelWorklog · %1").arg(count)));

    // Kept for looking at: the first pages of this report as pictures beside the tests.
    const QString out = QCoreApplication::applicationDirPath() + QStringLiteral("/pictures");
    QDir().mkpath(out);
    QFile::remove(out + QStringLiteral("/report-long.pdf"));
    QFile::copy(path, out + QStringLiteral("/report-long.pdf"));
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
