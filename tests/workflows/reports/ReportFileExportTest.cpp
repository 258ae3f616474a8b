/*
 * Exercises the way of a report to disk and of a backup file back from it, with a fake chooser in
 * place of the file panels. Its answer is the path the user would pick, and without one the panel
 * counts as cancelled; it records what it was asked, so tests can check names, types and whether a
 * panel was shown at all. A report is rendered first, then goes to the chosen path or to a saver
 * function, and is read back from there. Each test works in its own temporary folder.
 */
#include "ui/export/ReportFileExport.h"
#include "ui/export/ReportRenderingError.h"
#include "workflows/reports/FileDialogs.h"
#include "workflows/reports/ReportExporter.h"

#include "ReportFixtures.h"
#include "store/StoreTestSupport.h"
#include "support/FileSizeLimit.h"
#include "support/TestSupport.h"
#include "ui/export/FakeFileChooser.h"

#include "foundation/l10n/AppLocalization.h"

#include <QDir>
#include <QTemporaryDir>

#include <sys/stat.h>


#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using test::FakeFileChooser;
using test::makeReport;
using test::reportBlock;
using test::reportDay;

// The marker keeps a file that cannot be opened apart from an empty one.
QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// An ASSERT needs a function without a result, and leaves this helper but not the test that called
// it. The file is closed on return, so the data is on disk when the caller goes on.
void writeFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(data), data.size());
}

// Fails every PDF, as a layout that cannot place a character would.
class FailingExporter final : public ReportExporting {
public:
    QByteArray csv(const WorklogReport&) const override { return "csv"; }
    QByteArray pdf(const WorklogReport&) const override { throw ReportRenderingError(); }
    QString text(const WorklogReport&) const override { return {}; }
};

// The language is declared first and so is set before the report is built. The chooser starts
// without an answer.
class ReportFileExportTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const QString& name) const { return dir.filePath(name); }

    test::ScopedLanguage german{AppLanguage::de};
    QTemporaryDir dir;
    FakeFileChooser chooser;
    ReportExporter exporter;
    WorklogReport report = makeReport({reportDay({2026, 3, 4}, {reportBlock(QStringLiteral("Deploy"), 480, 540)})});
};

TEST_F(ReportFileExportTest, SuggestsTheNameAndTypeOfTheFormat)
{
    struct Case {
        ReportFileFormat format;
        bool practice;
        QString name;
        QString type;
    };
    for (const Case& c : {Case{ReportFileFormat::pdf, true, QStringLiteral("KavelWorklog-Practice.pdf"), QStringLiteral("application/pdf")},
                          Case{ReportFileFormat::pdf, false, QStringLiteral("KavelWorklog.pdf"), QStringLiteral("application/pdf")},
                          Case{ReportFileFormat::csv, false, QStringLiteral("KavelWorklog.csv"), QStringLiteral("text/csv")}}) {
        // The records pile up over calls; cleared, each case finds its own at index 0.
        chooser.saves.clear();
        // The empty braces are the saver: with none given, the chooser is asked.
        EXPECT_FALSE(ReportFileExport::save(report, c.format, c.practice, {}, chooser, exporter));
        ASSERT_EQ(chooser.saves.size(), 1u);
        EXPECT_EQ(chooser.saves[0].text, c.name);
        EXPECT_EQ(chooser.saves[0].types, QStringList{c.type});
    }
    // Cancelled: nothing written.
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

TEST_F(ReportFileExportTest, SavesAndReadsBackWhatIsOnDisk)
{
    chooser.answer = path(QStringLiteral("mine.csv"));
    const auto first = ReportFileExport::save(report, ReportFileFormat::csv, true, {}, chooser, exporter);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->url, QUrl::fromLocalFile(path(QStringLiteral("mine.csv"))));
    // Rendered a second time, so this also needs the exporter to give the same bytes for the same
    // report.
    EXPECT_EQ(first->data, ReportExporter().csv(report));
    EXPECT_EQ(first->data, contents(path(QStringLiteral("mine.csv"))));
    EXPECT_EQ(first->format, ReportFileFormat::csv);
    EXPECT_TRUE(first->practice);
    // The same target again: the file is replaced, and the result still gets an id of its own.
    const auto second = ReportFileExport::save(report, ReportFileFormat::csv, true, {}, chooser, exporter);
    ASSERT_TRUE(second);
    EXPECT_NE(first->id, second->id);

    // A saver's own file is read back as found, not as rendered.
    const QString elsewhere = path(QStringLiteral("saver.pdf"));
    QString askedName;
    const auto saved = ReportFileExport::save(
        report, ReportFileFormat::pdf, false,
        [&](const QByteArray& bytes, const QString& name, const QString&) {
            askedName = name;
            // The added tail shows where the result comes from: it is in the file but not in the
            // rendered bytes.
            writeFile(elsewhere, bytes + "tail");
            return std::optional(QUrl::fromLocalFile(elsewhere));
        },
        chooser, exporter);
    ASSERT_TRUE(saved);
    EXPECT_EQ(askedName, QStringLiteral("KavelWorklog.pdf"));
    EXPECT_TRUE(saved->data.startsWith("%PDF"));
    EXPECT_TRUE(saved->data.endsWith("tail"));
    // The two are the CSV saves above.
    EXPECT_EQ(chooser.saves.size(), 2u) << "a saver shows no panel";
}

TEST_F(ReportFileExportTest, SaverFailuresAndUnreadableTargets)
{
    // A saver that gives no URL counts as cancelled: no result and no error.
    const auto nothing = [](const QByteArray&, const QString&, const QString&) { return std::optional<QUrl>(); };
    EXPECT_FALSE(ReportFileExport::save(report, ReportFileFormat::csv, false, nothing, chooser, exporter));

    // Names a file it never wrote, so the save fails when it reads the file back.
    const auto missing = [this](const QByteArray&, const QString&, const QString&) {
        return std::optional(QUrl::fromLocalFile(path(QStringLiteral("gone.csv"))));
    };
    EXPECT_THROW(ReportFileExport::save(report, ReportFileFormat::csv, false, missing, chooser, exporter),
                 FileSystemError);

    // An error thrown by the saver itself reaches the caller.
    const auto throwing = [](const QByteArray&, const QString&, const QString&) -> std::optional<QUrl> {
        throw FileSystemError(QStringLiteral("disk says no"));
    };
    EXPECT_THROW(ReportFileExport::save(report, ReportFileFormat::csv, false, throwing, chooser, exporter),
                 FileSystemError);
}

TEST_F(ReportFileExportTest, APdfThatCannotBeLaidOutSaysSoAndWritesNothing)
{
    // With an answer ready, a panel shown too early would lead to a file, and both checks at the
    // end would notice.
    chooser.answer = path(QStringLiteral("x.pdf"));
    try {
        (void)ReportFileExport::save(report, ReportFileFormat::pdf, false, {}, chooser, FailingExporter());
        ADD_FAILURE();
    } catch (const ReportRenderingError& e) {
        EXPECT_EQ(e.description(), l10n(u"Der Bericht konnte nicht als PDF gesetzt werden."));
        // The text must be the one for rendering, not the general one for an invalid backup.
        EXPECT_NE(e.description(), BackupError::invalid().description());
    }
    EXPECT_TRUE(chooser.saves.empty()) << "no panel before the document exists";
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("x.pdf"))));
}

// The disk fills up half way (a file-size limit makes every write past it fail): the user gets
// the error, the old file stays as it was and no temporary file is left beside it.
TEST_F(ReportFileExportTest, AFailedWriteKeepsTheOldFile)
{
    const QString target = path(QStringLiteral("report.pdf"));
    writeFile(target, "old report");
    chooser.answer = target;

    // A flag instead of EXPECT_THROW, because the message is checked as well.
    bool threw = false;
    {
        // The PDF has to be larger than these 4096 bytes for the write to fail. The block ends the
        // limit before the checks that follow.
        const test::FileSizeLimit full(4096);
        ASSERT_TRUE(full.active());
        try {
            (void)ReportFileExport::save(report, ReportFileFormat::pdf, false, {}, chooser, exporter);
        } catch (const FileSystemError& e) {
            threw = true;
            EXPECT_FALSE(e.description().isEmpty());
        }
    }
    EXPECT_TRUE(threw);
    EXPECT_EQ(contents(target), QByteArray("old report"));
    // Hidden files are listed too, since a temporary file may have a name that starts with a dot.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("report.pdf")});

    // A folder that does not exist.
    chooser.answer = path(QStringLiteral("no/such/folder/report.pdf"));
    EXPECT_THROW(ReportFileExport::save(report, ReportFileFormat::pdf, false, {}, chooser, exporter), FileSystemError);
}

class OpenBackupTest : public ReportFileExportTest {
protected:
    // Taken from the service, so the sizes below follow if the limit changes.
    static constexpr qint64 limit = BackupService::maximumFileSize;
    BackupDocument document =
        BackupDocument::make(test::StoreFixture::storedForm({}), std::nullopt, test::at(test::today, 9));
};

// Without an answer the call gives nothing, yet the panel must have been asked once.
TEST_F(OpenBackupTest, AsksForOneBackupFile)
{
    EXPECT_FALSE(FileDialogs::openBackup(chooser));
    ASSERT_EQ(chooser.opens.size(), 1u);
    EXPECT_EQ(chooser.opens[0].text, l10n(u"KavelWorklog-Sicherung auswählen"));
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(chooser.opens[0].types, (QStringList{QStringLiteral("kavelworklog"), QStringLiteral("store")}));
}

TEST_F(OpenBackupTest, ThirtyTwoMebibytesAreReadAndOneByteMoreIsTooLarge)
{
    QByteArray padded = BackupService::encode(document);
    // Fills up to exactly the limit. Blanks after the content do not change what is decoded, so
    // the document must still compare equal.
    padded.append(QByteArray(limit - padded.size(), ' '));
    chooser.answer = path(QStringLiteral("exact.kavelworklog"));
    writeFile(*chooser.answer, padded);
    const auto opened = FileDialogs::openBackup(chooser);
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->document, document);
    EXPECT_EQ(opened->path, *chooser.answer);

    // Now limit + 1 bytes, with content that is otherwise valid: the size alone must cause the
    // refusal.
    padded.append(' ');
    chooser.answer = path(QStringLiteral("over.kavelworklog"));
    writeFile(*chooser.answer, padded);
    try {
        (void)FileDialogs::openBackup(chooser);
        ADD_FAILURE();
    } catch (const BackupError& e) {
        EXPECT_EQ(e.kase(), BackupError::Case::tooLarge);
    }
}

// Files that are no regular files are refused before they are opened: a FIFO would block the
// window and a device would never end.
TEST_F(OpenBackupTest, OnlyRegularFilesAreRead)
{
    const QString fifo = path(QStringLiteral("pipe.kavelworklog"));
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // The link has a fitting name and lies in an ordinary folder, so the check has to look at what
    // it points to.
    const QString link = path(QStringLiteral("zero.kavelworklog"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), link));
    for (const QString& p : {fifo, link, QStringLiteral("/dev/zero"), dir.path()}) {
        chooser.answer = p;
        EXPECT_THROW(FileDialogs::openBackup(chooser), FileSystemError) << p.toStdString();
    }
    // A regular file passes that check and fails on its content; the type of the error is left
    // open.
    chooser.answer = path(QStringLiteral("junk.kavelworklog"));
    writeFile(*chooser.answer, "{ not json");
    EXPECT_ANY_THROW(FileDialogs::openBackup(chooser));
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
