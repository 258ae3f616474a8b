// The quit guard's real save panel for the session backup.
#include "shell/QuitGuardDialogs.h"

#include "support/FilePanels.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

// The folder has to exist first, because the checks below expect the panel to open in exactly that
// directory.
class QuitGuardDialogsTest : public test::PanelFolders {};

TEST_F(QuitGuardDialogsTest, TheBackupPanelProposesItsFileInTheDocumentsFolder)
{
    ASSERT_TRUE(QDir().mkpath(documents()));
    QString folder;
    QStringList proposed;
    // Set before the call, because the panel opens and closes inside chooseBackupFile. The
    // callback only reads the dialog and picks nothing, which is why the call has to report no
    // file.
    test::whenFilePanelShown([&](QFileDialog& dialog) {
        folder = dialog.directory().absolutePath();
        proposed = dialog.selectedFiles();
    });
    const QuitGuardPresenter presenter = widgetQuitGuardPresenter();
    EXPECT_FALSE(presenter.chooseBackupFile(QStringLiteral("KavelWorklog-Session-Backup.kavelworklog")));
    EXPECT_EQ(folder, documents());
    EXPECT_EQ(proposed, QStringList{QDir(documents()).filePath(QStringLiteral("KavelWorklog-Session-Backup.kavelworklog"))});
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
