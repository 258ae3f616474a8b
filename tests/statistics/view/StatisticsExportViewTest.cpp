// The export sheet offscreen, with the file panel answered by the test.
#include "statistics/view/StatisticsExportView.h"

#include "statistics/view/StatisticsSavedNotice.h"
#include "support/Pictures.h"

#include "statistics/export/StatisticsExporter.h"

#include "statistics/export/StatisticsExportFixtures.h"
#include "support/TestSupport.h"
#include "ui/export/FakeFileChooser.h"
#include "workflows/reports/PdfPeer.h"

#include "foundation/l10n/AppLocalization.h"
#include "persistence/BackupError.h"
#include "ui/export/ReportRenderingError.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace Qt::StringLiterals;

// Drives the export sheet as a user would, from its first display to a written file, a shown error
// or a cancelled panel. Widgets are found by object name, and the chooser records each request and
// replies with the preset answer. Rendering and writing finish only after the click has returned,
// so the tests pump events until either the sheet reports an error or a guarded pointer to it
// turns null. The window, temporary folder, chooser and result are built anew for each test. Files
// are compared byte for byte, with a marker text in place of one that cannot be opened.
QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// Members are destroyed in reverse order, so the chooser, declared before the window, still exists
// when the window takes down a sheet that a test left open.
class StatisticsExportViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        window.resize(700, 500);
        window.show();
        // The total and the only day filled here carry the same 90 minutes. The tests read them
        // back as "1 h 30 Min.", 60 + 30, on the sheet and in the PDF.
        result->minutes = 90;
        result->days[0].minutes = 90;
    }

    // A sheet over the window, as the statistics screen presents one.
    StatisticsExportView* open(StatisticsExportView::Render render = {})
    {
        // Without an argument the render function is empty and the sheet makes the real report.
        // Tests pass their own to make it fail or wait.
        auto* sheet = new StatisticsExportView(result, chooser, &window, std::move(render));
        // Closing must also delete the sheet: the tests learn that it has closed by their QPointer
        // turning null, and would otherwise wait out their five seconds.
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        sheet->open();
        return sheet;
    }
    // Looks a widget up by object name and type. ASSERT cannot be used in a function that returns
    // a value, so a missing widget is recorded as a failure under its name and null is returned.
    template <typename T>
    static T* part(StatisticsExportView* sheet, const char* name)
    {
        T* found = sheet->findChild<T*>(QString::fromLatin1(name));
        EXPECT_TRUE(found) << name;
        return found;
    }
    QString path(const QString& name) const { return dir.filePath(name); }

    // Fixes the language for the whole test, since expected texts such as "1 h 30 Min." and
    // "Arbeitszeit" are written out in German.
    test::ScopedLanguage german{AppLanguage::de};
    QTemporaryDir dir;
    test::FakeFileChooser chooser;
    QWidget window;
    std::shared_ptr<StatisticsResult> result = std::make_shared<StatisticsResult>(test::oneDayResult());
};

TEST_F(StatisticsExportViewTest, EverySheetStartsWithPdfAndBothOptionsOff)
{
    QPointer<StatisticsExportView> first = open();
    EXPECT_EQ(first->windowModality(), Qt::WindowModal);
    EXPECT_EQ(first->width(), 420);
    EXPECT_EQ(part<QLabel>(first, "statisticsExportSummary")->text(), l10n(u"Worked time") + u" · 1 h 30 Min."_s);
    auto* entries = part<QCheckBox>(first, "statisticsExportIncludeEntries");
    auto* notes = part<QCheckBox>(first, "statisticsExportIncludeNotes");
    EXPECT_FALSE(notes->isEnabled()) << "notes wait for entries";
    entries->click();
    EXPECT_TRUE(notes->isEnabled());
    // Notes are ticked while entries are on, then entries go off and on again: the tick has to
    // survive the time in which the box is disabled.
    notes->click();
    entries->click();
    EXPECT_FALSE(notes->isEnabled());
    EXPECT_TRUE(notes->isChecked()) << "a disabled option keeps its value";
    entries->click();
    EXPECT_TRUE(notes->isEnabled() && notes->isChecked());
    part<QPushButton>(first, "statisticsExportFormat-CSV")->click();
    EXPECT_EQ(first->format(), ReportFileFormat::csv);
    part<QPushButton>(first, "statisticsExportCancel")->click();
    // Deletion on close is deferred to the event loop, so the pointer becomes null only while
    // events are being processed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return first.isNull(); }, 5000));

    // The first sheet was left with CSV and both options ticked, so the defaults found here show
    // that nothing carries over to the next one.
    StatisticsExportView* second = open();
    EXPECT_EQ(second->format(), ReportFileFormat::pdf);
    EXPECT_TRUE(part<QPushButton>(second, "statisticsExportFormat-PDF")->isChecked());
    EXPECT_FALSE(second->includeEntries());
    EXPECT_FALSE(second->includeNotes());
    EXPECT_TRUE(chooser.saves.empty()) << "cancelling the sheet asks for no file";
}

TEST_F(StatisticsExportViewTest, ThePanelProposesTheFormatsNameAndCancellingItChangesNothing)
{
    StatisticsExportView* sheet = open();
    part<QCheckBox>(sheet, "statisticsExportIncludeEntries")->click();
    auto* save = part<QPushButton>(sheet, "statisticsExportSave");
    // No answer has been set, so each click on save ends as a cancelled panel, while the chooser
    // still records the name and type proposed.
    save->click();
    part<QPushButton>(sheet, "statisticsExportFormat-CSV")->click();
    save->click();
    ASSERT_EQ(chooser.saves.size(), 2u);
    EXPECT_EQ(chooser.saves[0].text, u"KavelWorklog-Statistics.pdf"_s);
    EXPECT_EQ(chooser.saves[0].types, QStringList{u"application/pdf"_s});
    EXPECT_EQ(chooser.saves[1].text, u"KavelWorklog-Statistics.csv"_s);
    EXPECT_EQ(chooser.saves[1].types, QStringList{u"text/csv"_s});
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_TRUE(sheet->includeEntries());
    EXPECT_FALSE(sheet->error());
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

// Root may write into read-only folders; a path below a regular file fails for everyone.
TEST_F(StatisticsExportViewTest, AFailedWriteShowsItsErrorAndTheNextAttemptSaves)
{
    {
        // The inner scope closes the file, so "old" is on disk before the sheet tries to write
        // below it.
        QFile blocker(path(u"not-a-folder"_s));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        blocker.write("old");
    }
    StatisticsExportView* sheet = open();
    // The sheet is as large as its content, which no window frame offers to resize.
    EXPECT_EQ(sheet->minimumSize(), sheet->maximumSize());
    // Taken before the error appears, as the height that the message must increase.
    const int closedHeight = sheet->height();
    part<QPushButton>(sheet, "statisticsExportFormat-CSV")->click();
    part<QCheckBox>(sheet, "statisticsExportIncludeEntries")->click();
    chooser.answer = path(u"not-a-folder/statistics.csv"_s);
    part<QPushButton>(sheet, "statisticsExportSave")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->error().has_value(); }, 5000));
    EXPECT_FALSE(sheet->error()->isEmpty());
    auto* error = part<QLabel>(sheet, "statisticsExportError");
    EXPECT_TRUE(error->isVisible());
    EXPECT_EQ(error->text(), *sheet->error());
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(contents(path(u"not-a-folder"_s)), QByteArray("old"));
    // It grows by the message and stays fixed.
    QCoreApplication::processEvents();
    EXPECT_GT(sheet->height(), closedHeight);
    EXPECT_EQ(sheet->minimumSize(), sheet->maximumSize());

    // Kept for looking at: the sheet with its error.
    const QString out = QCoreApplication::applicationDirPath() + u"/pictures"_s;
    QDir().mkpath(out);
    EXPECT_TRUE(sheet->grab().save(out + u"/statistics-export-sheet.png"_s));

    // Cancelling the panel afterwards leaves the message where it is.
    chooser.answer.reset();
    part<QPushButton>(sheet, "statisticsExportSave")->click();
    EXPECT_TRUE(error->isVisible());

    QPointer<StatisticsExportView> guard = sheet;
    chooser.answer = path(u"statistics.csv"_s);
    part<QPushButton>(sheet, "statisticsExportSave")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return guard.isNull(); }, 5000)) << "a saved file closes the sheet";
    // Entries were ticked before the failed attempt and notes never were. The file matching this
    // export shows that the choice outlasted both the failure and the cancelled panel.
    EXPECT_EQ(contents(path(u"statistics.csv"_s)), StatisticsExporter::csv(*result, false, true));
}

TEST_F(StatisticsExportViewTest, APdfThatCannotBeSetSaysSoAndLeavesTheOldFile)
{
    const QString target = path(u"statistics.pdf"_s);
    {
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old report");
    }
    // The return type has to be spelled out: a body that only throws would be deduced as void,
    // which does not fit a renderer that returns bytes.
    StatisticsExportView* sheet = open([](const StatisticsResult&, ReportFileFormat, bool, bool) -> QByteArray {
        throw ReportRenderingError();
    });
    chooser.answer = target;
    part<QPushButton>(sheet, "statisticsExportSave")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->error().has_value(); }, 5000));
    EXPECT_EQ(*sheet->error(), ReportRenderingError().description());
    // The two errors must read differently, or the check above could not tell a failed rendering
    // from a failed file operation.
    EXPECT_NE(*sheet->error(), BackupError::invalid().description());
    EXPECT_EQ(contents(target), QByteArray("old report"));
    // Hidden files are listed too, so a temporary file left behind under a dotted name would also
    // be noticed.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"statistics.pdf"_s});
    EXPECT_TRUE(sheet->isVisible());
}

TEST_F(StatisticsExportViewTest, SavingAPdfWritesTheReportAndClosesTheSheet)
{
    StatisticsExportView* sheet = open();
    QPointer<StatisticsExportView> guard = sheet;
    chooser.answer = path(u"frozen.pdf"_s);
    part<QPushButton>(sheet, "statisticsExportSave")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return guard.isNull(); }, 5000));
    const QByteArray saved = contents(path(u"frozen.pdf"_s));
    EXPECT_TRUE(saved.startsWith("%PDF-")) << saved.left(20).toStdString();
    // Reading the text back needs outside tools. The signature check above has already run by
    // then, so a machine without them still tests that a PDF was saved.
    if (!test::PdfPeer::available())
        KAVEL_SKIP("poppler-utils are not installed: the saved report was not read back");
    const test::PdfPeer peer(dir.path());
    EXPECT_TRUE(peer.text(path(u"frozen.pdf"_s)).contains(u"Arbeitszeit: 1 h 30 Min."_s));
}

// The sheet closes once the file is written; the screen then names the file and opens its folder.
TEST_F(StatisticsExportViewTest, AWrittenFileIsNamedWithItsFolderAtHand)
{
    StatisticsExportView* sheet = open();
    QPointer<StatisticsExportView> guard = sheet;
    // The notice belongs to the window and not to the sheet, so it outlives the sheet, which
    // deletes itself after saving.
    auto* notice = new StatisticsSavedNotice(&window);
    QObject::connect(sheet, &StatisticsExportView::saved, notice, &StatisticsSavedNotice::showFor);
    std::vector<QUrl> opened;
    // Replaces the opening of the folder with a record of the request, so no file manager starts
    // during the test.
    notice->openFolder = [&opened](const QUrl& folder) { opened.push_back(folder); };
    chooser.answer = path(u"Wochenstatistik.csv"_s);
    part<QPushButton>(sheet, "statisticsExportSave")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return guard.isNull(); }, 5000));

    ASSERT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->path(), path(u"Wochenstatistik.csv"_s));
    const auto* name = notice->findChild<QLabel*>(u"statisticsSavedName"_s);
    ASSERT_TRUE(name);
    EXPECT_EQ(name->text(), l10n(u"Saved as %@", {u"Wochenstatistik.csv"_s}));
    // A child's geometry is in its parent's coordinates, so it can be compared directly with the
    // window's own rectangle.
    EXPECT_TRUE(window.rect().contains(notice->geometry()));
    test::savePicture(window, u"statistics-saved-notice"_s);
    notice->findChild<QAbstractButton*>(u"statisticsShowInFolder"_s)->click();
    ASSERT_EQ(opened.size(), 1u);
    // The folder is requested, not the file: the address is that of the directory holding the
    // saved CSV.
    EXPECT_EQ(opened.front(), QUrl::fromLocalFile(dir.path()));
    notice->findChild<QAbstractButton*>(u"statisticsSavedClose"_s)->click();
    EXPECT_FALSE(notice->isVisible());
}

TEST_F(StatisticsExportViewTest, ALongExportIsWrittenOffTheWindowsThreadWithTheSheetsProgress)
{
    // A renderer that takes as long as the test lets it, and notes where it ran.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> rendering = false;
    // Starts as true, so that reading false later proves the renderer ran and found itself on
    // another thread.
    std::atomic<bool> onGuiThread = true;
    QThread* gui = QThread::currentThread();
    StatisticsExportView* sheet = open([&, released](const StatisticsResult& r, ReportFileFormat, bool, bool) {
        // Stored before the rendering flag is raised: once the test sees that flag, this value is
        // already final.
        onGuiThread = QThread::currentThread() == gui;
        rendering = true;
        // Bounded, so that a renderer run on the window's thread cannot hang the test.
        released.wait_for(std::chrono::seconds(3));
        // The sheet is still set to PDF, but the renderer ignores the format. The file receives
        // exactly the bytes returned here, which the last check relies on.
        return StatisticsExporter::csv(r, false, false);
    });
    QPointer<StatisticsExportView> guard = sheet;
    chooser.answer = path(u"long.csv"_s);
    part<QPushButton>(sheet, "statisticsExportSave")->click();
    // Back from the click while the report is still being made: the window goes on.
    EXPECT_FALSE(QFile::exists(path(u"long.csv"_s)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return rendering.load(); }, 5000));
    EXPECT_FALSE(onGuiThread.load());
    auto* progress = part<QProgressBar>(sheet, "statisticsExportProgress");
    EXPECT_TRUE(progress->isVisible());
    EXPECT_TRUE(sheet->isWriting());
    // Nothing starts a second file or closes the sheet halfway.
    EXPECT_FALSE(part<QPushButton>(sheet, "statisticsExportSave")->isEnabled());
    EXPECT_FALSE(part<QCheckBox>(sheet, "statisticsExportIncludeEntries")->isEnabled());
    // Escape would normally dismiss a dialog. While the file is being written the sheet has to
    // stay.
    QTest::keyClick(sheet, Qt::Key_Escape);
    EXPECT_TRUE(sheet->isVisible());
    const QString out = QCoreApplication::applicationDirPath() + u"/pictures"_s;
    QDir().mkpath(out);
    EXPECT_TRUE(sheet->grab().save(out + u"/statistics-export-writing.png"_s));

    // Lets the renderer return. Only now can the file be written and the sheet close, so all
    // checks of the writing state come before this line.
    release.set_value();
    ASSERT_TRUE(QTest::qWaitFor([&] { return guard.isNull(); }, 5000)) << "a saved file closes the sheet";
    EXPECT_EQ(contents(path(u"long.csv"_s)), StatisticsExporter::csv(*result, false, false));
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
