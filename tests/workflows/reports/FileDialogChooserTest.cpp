// The real file panels, answered from inside their own modal loop.
#include "workflows/reports/FileChooser.h"

#include "support/TestSupport.h"

#include <QApplication>
#include <QFileDialog>
#include <QTimer>

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

// Runs `inspect` on the panel once it is up, then cancels it.
void whenShown(std::function<void(QFileDialog&)> inspect)
{
    // Must be queued before the chooser is called: that call blocks in the panel's own event loop,
    // which is where the timer fires. The callback is moved into the lambda because this function
    // has returned by then.
    QTimer::singleShot(0, [inspect = std::move(inspect)] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog) << "no file panel is shown";
        inspect(*dialog);
        // Ends the modal loop so that the chooser returns. A failed ASSERT inside inspect leaves
        // only inspect, so the panel is still closed.
        dialog->reject();
    });
}

TEST(FileDialogChooserTest, TheSavePanelSuggestsTheNameAndAllowsOneType)
{
    FileDialogChooser chooser;
    whenShown(
        [](QFileDialog& dialog) {
            EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
            EXPECT_EQ(dialog.mimeTypeFilters(), QStringList{QStringLiteral("application/pdf")});
            // Fatal, because constFirst() needs a list that is not empty.
            ASSERT_FALSE(dialog.selectedFiles().isEmpty());
            EXPECT_TRUE(dialog.selectedFiles().constFirst().endsWith(QStringLiteral("/KavelWorklog.pdf")));
        });
    // Cancelling the panel has to come back as no file, even though a name was suggested.
    EXPECT_FALSE(chooser.chooseSaveFile(QStringLiteral("KavelWorklog.pdf"), QStringLiteral("application/pdf")));
}

TEST(FileDialogChooserTest, TheOpenPanelTakesOneExistingFileOfTheBackupType)
{
    FileDialogChooser chooser;
    whenShown(
        [](QFileDialog& dialog) {
            EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptOpen);
            EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFile);
            ASSERT_EQ(dialog.nameFilters().size(), 1);
            EXPECT_TRUE(dialog.nameFilters().constFirst().contains(QStringLiteral("*.kavelworklog")));
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Pick one"));
        });
    // The extension is passed without a dot or wildcard; the chooser builds the *.kavelworklog
    // pattern checked above.
    EXPECT_FALSE(chooser.chooseOpenFile(QStringLiteral("Pick one"), {QStringLiteral("kavelworklog")}));
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
