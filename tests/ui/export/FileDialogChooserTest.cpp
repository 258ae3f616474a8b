// The real file panels, answered from inside their own modal loop.
#include "ui/export/FileChooser.h"

#include "support/FilePanels.h"
#include "support/TestSupport.h"
#include "support/WidgetLookup.h"

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using test::whenFilePanelShown;

// The one type is named in the interface language, not in the desktop's.
TEST(FileDialogChooserTest, TheSavePanelSuggestsTheNameAndAllowsOneTypeNamedInTheInterfaceLanguage)
{
    // The pattern is appended to the translated name, so in English the first row expects "PDF
    // document (*.pdf)" if the catalogue keeps the key's wording.
    const struct {
        const char* name;
        const char* type;
        const char16_t* key;
        const char* pattern;
    } cases[] = {{"KavelWorklog.pdf", "application/pdf", u"PDF document", " (*.pdf)"},
                 {"KavelWorklog.csv", "text/csv", u"CSV document", " (*.csv)"}};
    for (AppLanguage language : {AppLanguage::en, AppLanguage::de, AppLanguage::fr}) {
        // Must be in force before the panel is built and while the expected name is rendered,
        // since both depend on the interface language.
        test::ScopedLanguage scoped(language);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            FileDialogChooser chooser;
            // Registered before the call below, because chooseSaveFile() blocks in the panel's
            // modal loop and the checks can run only from inside it.
            whenFilePanelShown([&c](QFileDialog& dialog) {
                EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
                EXPECT_EQ(dialog.nameFilters(), QStringList{test::rendered(c.key) + QString::fromLatin1(c.pattern)});
                // Leaves only this lambda on failure, and keeps constFirst() from being called on
                // an empty list.
                ASSERT_FALSE(dialog.selectedFiles().isEmpty());
                // The panel reports absolute paths, so only the last component is compared.
                EXPECT_TRUE(dialog.selectedFiles().constFirst().endsWith(u'/' + QString::fromLatin1(c.name)));
            });
            // The callback picks no file, so the chooser has to come back without a path.
            EXPECT_FALSE(chooser.chooseSaveFile(QString::fromLatin1(c.name), QString::fromLatin1(c.type)));
        }
    }
    // A type we do not export keeps the panel's own naming.
    whenFilePanelShown([](QFileDialog& dialog) {
        EXPECT_EQ(dialog.mimeTypeFilters(), QStringList{QStringLiteral("application/octet-stream")});
    });
    EXPECT_FALSE(FileDialogChooser().chooseSaveFile(QStringLiteral("backup.bin"), QStringLiteral("application/octet-stream")));
}

TEST(FileDialogChooserTest, TheOpenPanelTakesOneExistingFileOfTheBackupType)
{
    FileDialogChooser chooser;
    whenFilePanelShown(
        [](QFileDialog& dialog) {
            EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptOpen);
            EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFile);
            ASSERT_EQ(dialog.nameFilters().size(), 1);
            // The extension is passed in without a dot or wildcard, and the chooser turns it into
            // the "*." pattern.
            EXPECT_TRUE(dialog.nameFilters().constFirst().contains(QStringLiteral("*.kavelworklog")));
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Pick one"));
        });
    EXPECT_FALSE(chooser.chooseOpenFile(QStringLiteral("Pick one"), {QStringLiteral("kavelworklog")}));
}

class FileDialogChooserFolders : public test::PanelFolders {};

// The folders the save panel and the open panel show first.
std::pair<QString, QString> shownFolders()
{
    // One chooser serves both panels in turn. Each folder is read while its panel is open, as the
    // dialog is out of reach once the call returns.
    FileDialogChooser chooser;
    std::pair<QString, QString> shown;
    whenFilePanelShown([&shown](QFileDialog& dialog) { shown.first = dialog.directory().absolutePath(); });
    EXPECT_FALSE(chooser.chooseSaveFile(QStringLiteral("KavelWorklog.csv"), QStringLiteral("text/csv")));
    whenFilePanelShown([&shown](QFileDialog& dialog) { shown.second = dialog.directory().absolutePath(); });
    EXPECT_FALSE(chooser.chooseOpenFile(QStringLiteral("Pick one"), {QStringLiteral("kavelworklog")}));
    return shown;
}

TEST_F(FileDialogChooserFolders, BothPanelsOpenInTheDocumentsFolderNotTheWorkingFolder)
{
    // The folder has to exist before the panels open, as the next test shows what happens without
    // it.
    ASSERT_TRUE(QDir().mkpath(documents()));
    EXPECT_EQ(shownFolders(), std::pair(documents(), documents()));
}

TEST_F(FileDialogChooserFolders, WithoutADocumentsFolderThePanelsOpenAtHome)
{
    // Nothing creates the documents folder here, so both panels have to fall back to the home
    // folder.
    EXPECT_EQ(shownFolders(), std::pair(home.path(), home.path()));
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
