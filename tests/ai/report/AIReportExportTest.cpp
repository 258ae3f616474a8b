/*
 * Checks the export of a report as text and as PDF, saving it to disk, and the question asked
 * before closing. The PDF tests write the bytes to a temporary folder and read them back through
 * the poppler tools, so they judge what a reader would see. The save tests replace the file panel
 * and the alert with scripted ones. The session's dirty flag links saving and closing: a
 * successful save clears it, a cancelled or failed one leaves it set, and mayClose() asks while it
 * is set.
 */
#include "ai/report/AIReportExport.h"

#include "ai/report/AIReportClosePrompt.h"
#include "ai/report/AIReportSession.h"
#include "ai/support/AIReportFakes.h"
#include "persistence/BackupError.h"
#include "support/TestSupport.h"
#include "ui/export/FileChooser.h"
#include "workflows/reports/PdfPeer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace Qt::StringLiterals;

using test::ScriptedChooser;
using test::ScriptedPrompt;

// The days follow each other from 2 March 2026, so five of them end on 6 March. All minutes lie on
// the first day and the others have none, which leaves the header's total equal to the given
// number.
std::optional<AIContextSnapshot> contextWorking(std::int64_t minutes, int days)
{
    AIContextSnapshot snapshot;
    snapshot.report.calendar = Calendar(QTimeZone(QByteArrayLiteral("Europe/Berlin")));
    for (int d = 0; d < days; ++d) {
        ReportDay day;
        day.date = snapshot.report.calendar.startOfDay(QDate(2026, 3, 2 + d));
        day.summary.worked = d == 0 ? minutes : 0;
        snapshot.report.days.push_back(day);
    }
    return snapshot;
}

TEST(AIReportExport, TextCarriesAHeaderOnlyWithAContext)
{
    test::ScopedLanguage language(AppLanguage::de);
    const QString report = u"Woche mit #[Kunde A] und @[Mira]."_s;
    // Without a context only the brackets around the references go; no header is added.
    EXPECT_EQ(AIReportExport::text(report, std::nullopt), u"Woche mit #Kunde A und @Mira."_s);
    // One day gives the title "Tätigkeitsnachweis" and a single date, several days give
    // "Wochenbericht" and a range. The total leaves out a part that is zero: 45 prints minutes
    // only, 480 is 8 h, 500 is 8 h 20 Min.
    const struct {
        std::int64_t worked;
        int days;
        QString header;
    } cases[] = {
        {45, 1, u"Tätigkeitsnachweis\n2. März 2026\nGeleistete Arbeit: 45 Min.\n\n"_s},
        {480, 5, u"Wochenbericht\n2. März 2026 – 6. März 2026\nGeleistete Arbeit: 8 h\n\n"_s},
        {500, 2, u"Wochenbericht\n2. März 2026 – 3. März 2026\nGeleistete Arbeit: 8 h 20 Min.\n\n"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.worked);
        EXPECT_EQ(AIReportExport::text(report, contextWorking(c.worked, c.days)),
                  c.header + u"Woche mit #Kunde A und @Mira."_s);
    }
}

class AIReportPdf : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Without poppler the PDF cannot be read back, so the tests of this fixture are skipped
        // rather than failed.
        if (!test::PdfPeer::available())
            KAVEL_SKIP("poppler-utils are not installed");
        ASSERT_TRUE(folder.isValid());
    }
    // Has to be declared before peer, whose initialiser uses this folder's path.
    QTemporaryDir folder;
    test::PdfPeer peer{folder.path()};
};

QString numberedLines(int count)
{
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << u"Zeile "_s + QString::number(i) + u" der Woche bei Kunde A"_s;
    return lines.join(u'\n');
}

// The numbers of the "Zeile n" lines a page holds, in reading order.
std::vector<int> linesOn(const QString& pageText)
{
    std::vector<int> out;
    for (const QString& line : pageText.split(u'\n')) {
        // The footer does not start with "Zeile " and so drops out. In "Zeile 12 der Woche bei
        // Kunde A" the field at index 1 is the 12.
        if (line.startsWith(u"Zeile "_s))
            out.push_back(line.section(u' ', 1, 1).toInt());
    }
    return out;
}

TEST_F(AIReportPdf, FlowsTheTextOverPagesWithTheirFooters)
{
    // A page's capacity, read from a long text, then two and a half pages of it.
    const QString probe = peer.write(AIReportExport::pdf(numberedLines(200)), u"probe.pdf"_s);
    const std::vector<int> firstPage = linesOn(peer.text(probe, 1));
    ASSERT_GT(firstPage.size(), 20u);
    // The capacity is measured, not written down, because it depends on the metrics of the font at
    // hand.
    const int perPage = int(firstPage.size());

    // With 50 lines to a page this makes 125 lines, spread as 50, 50 and 25 over the three pages.
    const int total = perPage * 2 + perPage / 2;
    const QString path = peer.write(AIReportExport::pdf(numberedLines(total)));
    ASSERT_EQ(peer.pages(path), 3);
    // 595 x 842 points is A4 in portrait.
    EXPECT_TRUE(peer.info(path).contains(u"595 x 842 pts"_s)) << peer.info(path).toStdString();
    std::vector<int> all;
    for (int page = 1; page <= 3; ++page) {
        const QString text = peer.text(path, page);
        EXPECT_TRUE(text.contains(u"KavelWorklog · "_s + QString::number(page))) << page;
        const std::vector<int> lines = linesOn(text);
        EXPECT_EQ(int(lines.size()), page < 3 ? perPage : total - 2 * perPage) << page;
        all.insert(all.end(), lines.begin(), lines.end());
    }
    // Kept beside the test program to be looked at.
    const std::vector<QImage> pictures = peer.pictures(path);
    ASSERT_EQ(pictures.size(), 3u);
    QDir pictureDir(QCoreApplication::applicationDirPath() + u"/pictures"_s);
    ASSERT_TRUE(pictureDir.mkpath(u"."_s));
    EXPECT_TRUE(pictures[0].save(pictureDir.filePath(u"aiReportPdfPage1.png"_s)));
    EXPECT_TRUE(pictures[2].save(pictureDir.filePath(u"aiReportPdfPage3.png"_s)));
    // Every line once, in order, none lost at a page break.
    std::vector<int> expected(std::size_t(total), 0);
    for (int i = 0; i < total; ++i)
        expected[std::size_t(i)] = i + 1;
    EXPECT_EQ(all, expected);
}

TEST_F(AIReportPdf, AnEmptyTextIsOnePageWithItsFooter)
{
    const QString path = peer.write(AIReportExport::pdf(QString()));
    EXPECT_EQ(peer.pages(path), 1);
    // Even without text there is a page, and the footer is all it holds. simplified() folds away
    // the blank space that the extraction puts around it.
    EXPECT_EQ(peer.text(path).simplified(), u"KavelWorklog · 1"_s);

    // The footer in 9 pt beside the body's 11 pt.
    const std::map<QString, double> heights = peer.wordHeights(peer.write(AIReportExport::pdf(u"Bericht"_s), u"one.pdf"_s));
    ASSERT_TRUE(heights.contains(u"Bericht"_s) && heights.contains(u"KavelWorklog"_s));
    // The ratio of the two heights is compared, about 0.818, because a word's measured height
    // follows its font size but need not equal it.
    EXPECT_NEAR(heights.at(u"KavelWorklog"_s) / heights.at(u"Bericht"_s), 9.0 / 11.0, 0.02);
}

// The 400 words contain no line break, so they stay inside the column only if the paragraph is
// wrapped. The first and last word show that neither end is lost.
TEST_F(AIReportPdf, ALongParagraphWrapsInsideTheColumn)
{
    QString paragraph;
    for (int i = 0; i < 400; ++i)
        paragraph += u"Wort"_s + QString::number(i) + u' ';
    const QString path = peer.write(AIReportExport::pdf(paragraph));
    const QString text = peer.text(path);
    EXPECT_TRUE(text.contains(u"Wort0 "_s));
    EXPECT_TRUE(text.contains(u"Wort399"_s));
    EXPECT_GE(peer.pages(path), 1);
    // Pictures at 72 dpi: nothing is drawn left of the 42 pt margin or right of 595 - 42.
    const std::vector<QImage> pages = peer.pictures(path);
    ASSERT_FALSE(pages.empty());
    const QImage& page = pages.front();
    // Both bounds start at the opposite edge, so the first dark pixel sets them and later ones can
    // only widen the span.
    int left = page.width();
    int right = 0;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            // Only pixels darker than mid grey count, which leaves out the faint fringe of
            // smoothed letters.
            if (qGray(page.pixel(x, y)) < 128) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    // One pixel of slack on each side for rounding: 41 instead of 42 on the left, 554 instead of
    // 553 on the right.
    EXPECT_GE(left, 41);
    EXPECT_LE(right, 595 - 41);
}

// Typing the text by hand makes the session dirty without a controller or an engine. The chooser
// has no answer at first, which stands for a cancelled panel.
class AIReportSave : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        session.manualEdit(u"Bericht über #[Kunde A]"_s);
    }
    QTemporaryDir folder;
    AIReportSession session;
    ScriptedChooser chooser;
};

TEST_F(AIReportSave, WritesReadsBackAndMarksTheExport)
{
    chooser.answer = folder.filePath(u"bericht.pdf"_s);
    const std::optional<SavedReportFile> saved = AIReportExport::save(session, chooser);
    ASSERT_TRUE(saved);
    // The chooser records the file name and the media type it was offered.
    EXPECT_EQ(chooser.asked, QStringList{u"KavelWorklog-Report.pdf application/pdf"_s});
    QFile file(*chooser.answer);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The returned data has to match the file byte for byte.
    EXPECT_EQ(saved->data, file.readAll());
    EXPECT_TRUE(saved->data.startsWith("%PDF"));
    EXPECT_EQ(saved->url, QUrl::fromLocalFile(*chooser.answer));
    EXPECT_EQ(saved->format, ReportFileFormat::pdf);
    EXPECT_FALSE(saved->practice);
    EXPECT_FALSE(session.dirty());

    // The file on disk, as a reader opens it: one page with the text, its umlaut and the footer.
    if (!test::PdfPeer::available())
        return;
    // Only this last part needs poppler; the checks above run without it.
    const test::PdfPeer peer(folder.path());
    EXPECT_EQ(peer.pages(*chooser.answer), 1);
    EXPECT_EQ(peer.text(*chooser.answer).simplified(), u"Bericht über #Kunde A KavelWorklog · 1"_s);
    // Kept beside the test program to be looked at.
    const std::vector<QImage> pictures = peer.pictures(*chooser.answer, u"saved"_s);
    ASSERT_EQ(pictures.size(), 1u);
    QDir pictureDir(QCoreApplication::applicationDirPath() + u"/pictures"_s);
    ASSERT_TRUE(pictureDir.mkpath(u"."_s));
    EXPECT_TRUE(pictures[0].save(pictureDir.filePath(u"aiReportSavedPdf.png"_s)));
}

TEST_F(AIReportSave, CancellingOrFailingLeavesTheReportUnexported)
{
    // The panel is cancelled here: save() returns nothing and does not throw.
    EXPECT_FALSE(AIReportExport::save(session, chooser));
    EXPECT_TRUE(session.dirty());

    // The folder "fehlt" does not exist, so the file cannot be created. Unlike a cancel, this
    // throws.
    chooser.answer = folder.filePath(u"fehlt/bericht.pdf"_s);
    EXPECT_THROW(AIReportExport::save(session, chooser), FileSystemError);
    EXPECT_TRUE(session.dirty());

    // A folder where the file should be: written beside it and renamed over it fails.
    ASSERT_TRUE(QDir(folder.path()).mkdir(u"ordner.pdf"_s));
    chooser.answer = folder.filePath(u"ordner.pdf"_s);
    EXPECT_THROW(AIReportExport::save(session, chooser), FileSystemError);
    EXPECT_TRUE(session.dirty());
}

// The session's generation id shows what the guard did: it stays the same when the caller must
// stay and changes when the caller may close.
TEST_F(AIReportSave, TheCloseGuardAsksOnlyForUnexportedWork)
{
    using Answer = AIReportClosePrompt::Answer;
    // A session that was never edited is not dirty, so closing goes ahead without a question.
    AIReportSession clean;
    ScriptedPrompt never(Answer::back);
    EXPECT_TRUE(AIReportExport::mayClose(clean, never, chooser));
    EXPECT_TRUE(never.asked.empty());

    const QUuid generation = session.generation();
    ScriptedPrompt back(Answer::back);
    EXPECT_FALSE(AIReportExport::mayClose(session, back, chooser));
    // The recorded value is the offerExport flag: there is a text to keep, so export is offered.
    EXPECT_EQ(back.asked, std::vector<bool>{true});
    EXPECT_EQ(session.generation(), generation);

    // Exporting, then cancelling the panel: stay.
    ScriptedPrompt exportIt(Answer::exportPDF);
    EXPECT_FALSE(AIReportExport::mayClose(session, exportIt, chooser));
    EXPECT_TRUE(session.dirty());
    EXPECT_EQ(session.generation(), generation);

    // An export that fails tells why and stays.
    test::ScopedLanguage language(AppLanguage::de);
    chooser.answer = folder.filePath(u"fehlt/bericht.pdf"_s);
    // save() throws for this path. The guard turns that into a refusal and leaves the message in
    // session.error() for the user to read.
    EXPECT_FALSE(AIReportExport::mayClose(session, exportIt, chooser));
    ASSERT_TRUE(session.error());
    EXPECT_FALSE(session.error()->isEmpty());
    EXPECT_TRUE(session.dirty());

    // An export that works lets the caller go on, and stops the running request.
    chooser.answer = folder.filePath(u"bericht.pdf"_s);
    EXPECT_TRUE(AIReportExport::mayClose(session, exportIt, chooser));
    EXPECT_FALSE(session.dirty());
    EXPECT_TRUE(QFile::exists(*chooser.answer));
    EXPECT_NE(session.generation(), generation);

    // The export cleared the dirty flag; a new edit sets it again, so the guard has to ask once
    // more.
    session.manualEdit(u"Noch eine Fassung"_s);
    const QUuid before = session.generation();
    ScriptedPrompt discard(Answer::discard);
    EXPECT_TRUE(AIReportExport::mayClose(session, discard, chooser));
    EXPECT_NE(session.generation(), before);
    // Discarding lets the caller close but does not itself erase the text.
    EXPECT_EQ(session.text(), u"Noch eine Fassung"_s);
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
