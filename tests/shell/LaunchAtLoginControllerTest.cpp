/*
 * Drives the autostart switch against real entry files in temporary folders. A controller is given
 * a folder and a program path; switching on writes a desktop entry there, and its status is read
 * back from that entry. The status depends both on the entry and on whether the program it names
 * exists, so the tests create and delete program files around the calls. It is held between reads
 * and renewed by a refresh or an activation event, which is why changes made from outside need one
 * of these before they show.
 */
#include "shell/LaunchAtLoginController.h"
#include "shell/ShellTestSupport.h"
#include "support/TestSupport.h"

#include "foundation/l10n/AppLocalization.h"
#include "ui/appearance/SystemEvents.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace KAVEL_TEST_SCOPE {
using namespace kavel;
using Status = LaunchAtLoginController::Status;
using test::ScopedVariable;

// A file that cannot be opened reads as empty, so a missing entry fails the content checks that
// follow.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A program file the status takes as present.
bool writeExecutable(const QString& path)
{
    // The folder must exist already, because opening a file does not create it. The execute
    // permission matters as much as the content, since a search of PATH passes over files without
    // it.
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write("#!/bin/sh\n") > 0 &&
           f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST(LaunchAtLoginController, SwitchingOnWritesAnAutostartEntryAndOffRemovesIt)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("config/autostart"));
    // A path with a blank and a quote: Exec= must quote it.
    const QString executable = dir.filePath(QStringLiteral("my \"app\""));
    // A copy of the running test program serves as the target: it exists and keeps its execute
    // permission. Without a real file the status would be notFound instead of notRegistered.
    QFile::copy(QCoreApplication::applicationFilePath(), executable);
    LaunchAtLoginController controller(folder, executable);
    EXPECT_EQ(controller.status(), Status::notRegistered);

    controller.setEnabled(true);
    EXPECT_EQ(controller.status(), Status::enabled);
    EXPECT_EQ(controller.errorMessage(), std::nullopt);
    const QByteArray entry = readAll(controller.entryPath());
    EXPECT_TRUE(entry.startsWith("[Desktop Entry]\n"));
    // In the file each inner quote has two backslashes before it. Reading the string value leaves
    // one, and reading the command line then leaves the bare quote. The leading line break ties
    // the match to the start of a line.
    const QByteArray exec = "\nExec=\"" + dir.path().toUtf8() + "/my \\\\\"app\\\\\"\"\n";
    EXPECT_TRUE(entry.contains(exec)) << entry.constData();

    controller.setEnabled(false);
    EXPECT_EQ(controller.status(), Status::notRegistered);
    EXPECT_FALSE(QFile::exists(controller.entryPath()));
}

// The entry's Exec= value is read as a string value first (a doubled backslash is one) and then as
// a command line (inside double quotes a backslash escapes ", `, $ and itself; %% is a literal %).
TEST(LaunchAtLoginController, TheProgramPathIsQuotedAsTheDesktopEntryFormatReadsItAndALineBreakRefused)
{
    QTemporaryDir dir;
    // The first column is the file name, the second what the entry must hold between the quotes,
    // both as C++ literals. For a\b the entry holds four backslashes: the string rule halves them
    // to two, the quoting rule to one. The percent sign is doubled because %u alone would be a
    // field code.
    const struct {
        const char* name;
        const char* exec;
    } rows[] = {
        {"my app", "my app"},
        {"my \"app\"", "my \\\\\"app\\\\\""},
        {"a\\b", "a\\\\\\\\b"},
        {"cost$HOME", "cost\\\\$HOME"},
        {"`tick`", "\\\\`tick\\\\`"},
        {"100%u", "100%%u"},
    };
    for (const auto& row : rows) {
        const QString executable = dir.filePath(QString::fromUtf8(row.name));
        ASSERT_TRUE(writeExecutable(executable)) << row.name;
        // The rows share one folder, so from the second row on the controller finds an entry that
        // is already on. Switching on must still write its own program into it.
        LaunchAtLoginController controller(dir.filePath(QStringLiteral("autostart")), executable);
        controller.setEnabled(true);
        EXPECT_EQ(controller.errorMessage(), std::nullopt) << row.name;
        const QByteArray line = "\nExec=\"" + dir.path().toUtf8() + '/' + row.exec + "\"\n";
        const QByteArray entry = readAll(controller.entryPath());
        EXPECT_TRUE(entry.contains(line)) << row.name << "\n" << entry.constData();
    }

    // No escape of the format keeps a line break in the program's path: nothing is written.
    test::ScopedLanguage language(AppLanguage::de);
    const QString broken = dir.filePath(QStringLiteral("line\nbreak"));
    ASSERT_TRUE(writeExecutable(broken));
    // A folder of its own, since the entry left by the rows above would make the status enabled.
    // The program file does exist, so the refusal comes from its name alone.
    LaunchAtLoginController controller(dir.filePath(QStringLiteral("fresh")), broken);
    controller.setEnabled(true);
    EXPECT_EQ(controller.errorMessage(),
              l10n(u"Der Pfad der App enthält einen Zeilenumbruch oder ein Steuerzeichen; ein Autostart-Eintrag kann ihn nicht aufrufen."));
    EXPECT_EQ(controller.status(), Status::notRegistered);
    EXPECT_FALSE(QFile::exists(controller.entryPath()));
}

TEST(LaunchAtLoginController, TheStatusFollowsChangesMadeElsewhereOnActivation)
{
    QTemporaryDir dir;
    SystemEvents events;
    LaunchAtLoginController controller(dir.path(), QCoreApplication::applicationFilePath(), &events);
    controller.setEnabled(true);
    ASSERT_EQ(controller.status(), Status::enabled);
    // The desktop's settings switch the entry off in place.
    QFile f(controller.entryPath());
    ASSERT_TRUE(f.open(QIODevice::Append));
    // In the desktop entry format Hidden=true counts as if the entry were deleted, though the file
    // stays in place.
    f.write("Hidden=true\n");
    // Closing flushes the added line to disk before the controller reads the file again.
    f.close();
    // The held status does not change until the activation event makes the controller read the
    // entry again.
    EXPECT_EQ(controller.status(), Status::enabled);
    Q_EMIT events.applicationActivated();
    EXPECT_EQ(controller.status(), Status::notRegistered);

    // The hidden entry is still in this folder and counts as none, so the status falls to the
    // controller's own program, which does not exist: notFound rather than notRegistered.
    LaunchAtLoginController missing(dir.path(), dir.filePath(QStringLiteral("gone")));
    EXPECT_EQ(missing.status(), Status::notFound);
}

// The program moved: the entry written from a build folder names a file that is gone once the
// program is installed elsewhere. It starts nothing, so it is not shown as on; switching on writes
// this program into it.
TEST(LaunchAtLoginController, AnEntryWhoseProgramIsGoneIsNotOnAndSwitchingOnMendsIt)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("autostart"));
    const QString built = dir.filePath(QStringLiteral("build/kavelworklog"));
    const QString installed = dir.filePath(QStringLiteral("bin/kavelworklog"));
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("build"))) && QDir().mkpath(dir.filePath(QStringLiteral("bin"))));
    ASSERT_TRUE(writeExecutable(built) && writeExecutable(installed));
    // The temporary controller is gone after this statement; only the entry file remains for the
    // next one to read.
    LaunchAtLoginController(folder, built).setEnabled(true);

    // While the old copy is there, the entry starts it, and says so.
    LaunchAtLoginController other(folder, installed);
    // An entry for another program counts as on for as long as that program exists; it need not be
    // this controller's own.
    EXPECT_EQ(other.status(), Status::enabled);
    EXPECT_EQ(other.entryProgram(), built);
    EXPECT_FALSE(other.entryStale());

    ASSERT_TRUE(QFile::remove(built));
    int changes = 0;
    // The signal is expected once although the program's path stays the same, because the entry
    // has turned stale.
    QObject::connect(&other, &LaunchAtLoginController::entryProgramChanged, &other, [&] { ++changes; });
    other.refreshStatus();
    EXPECT_EQ(other.status(), Status::notFound);
    EXPECT_EQ(other.entryProgram(), built);
    EXPECT_TRUE(other.entryStale());
    EXPECT_EQ(changes, 1);

    // The entry file exists already, so switching on has to replace its Exec= line and not merely
    // find it there.
    other.setEnabled(true);
    EXPECT_EQ(other.status(), Status::enabled);
    EXPECT_EQ(other.entryProgram(), installed);
    EXPECT_FALSE(other.entryStale());
    EXPECT_EQ(other.errorMessage(), std::nullopt);
    EXPECT_TRUE(readAll(other.entryPath()).contains(QByteArray("\nExec=\"" + installed.toUtf8() + "\"\n")));

    // Switching a stale entry off removes it.
    ASSERT_TRUE(QFile::remove(installed));
    // This controller's own program, the running test, exists. So once the stale entry is removed
    // the status is notRegistered, not notFound.
    LaunchAtLoginController fresh(folder, QCoreApplication::applicationFilePath());
    ASSERT_TRUE(fresh.entryStale());
    fresh.setEnabled(false);
    EXPECT_FALSE(QFile::exists(fresh.entryPath()));
    EXPECT_EQ(fresh.status(), Status::notRegistered);
    EXPECT_EQ(fresh.entryProgram(), std::nullopt);
}

// Entries the desktop's own settings or the user wrote: the program is the Exec= value's first
// argument, a bare name is looked up on the search path, and other groups' Exec= lines are not it.
TEST(LaunchAtLoginController, TheEntryProgramIsReadAsTheDesktopEntryFormatSaysWhoeverWroteIt)
{
    QTemporaryDir dir;
    const QString bin = dir.filePath(QStringLiteral("bin"));
    ASSERT_TRUE(QDir().mkpath(bin) && QDir().mkpath(dir.filePath(QStringLiteral("my apps"))));
    ASSERT_TRUE(writeExecutable(bin + QStringLiteral("/kavelworklog")));
    const QString spaced = dir.filePath(QStringLiteral("my apps/kavel\"worklog"));
    ASSERT_TRUE(writeExecutable(spaced));
    // With only this folder on the search path, a bare name resolves to the file made above, and
    // the uninstalled name cannot match something on the machine.
    const ScopedVariable path("PATH", QFile::encodeName(bin));
    const QString gone = dir.filePath(QStringLiteral("gone/kavelworklog"));
    // Arguments and field codes after the program are dropped, and blanks around the equals sign
    // are allowed. A bare name that is not found is reported as written. An entry without Exec=
    // has no program and is notFound, while a hidden one has no program and is notRegistered.
    const struct {
        QByteArray entry;
        std::optional<QString> program;
        Status status;
    } rows[] = {
        {"Exec=kavelworklog --language de\n", bin + QStringLiteral("/kavelworklog"), Status::enabled},
        {"Exec = \"" + spaced.toUtf8().replace("\"", "\\\\\"") + "\" %U\n", spaced, Status::enabled},
        {"Exec=" + gone.toUtf8() + "\n", gone, Status::notFound},
        {"Exec=not-installed-anywhere\n", QStringLiteral("not-installed-anywhere"), Status::notFound},
        {"Name=KavelWorklog\n", std::nullopt, Status::notFound},
        {"Exec=kavelworklog\n[Desktop Action quick]\nExec=" + gone.toUtf8() + "\n", bin + QStringLiteral("/kavelworklog"),
         Status::enabled},
        {"Exec=kavelworklog\nHidden=true\n", std::nullopt, Status::notRegistered},
    };
    for (const auto& row : rows) {
        const QString folder = dir.filePath(QStringLiteral("autostart"));
        ASSERT_TRUE(QDir().mkpath(folder));
        QFile file(QDir(folder).filePath(LaunchAtLoginController::entryFileName));
        // Opening for writing empties the file, so each row replaces the entry of the row before.
        // It must be complete before the controller is built, which reads it at once.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Desktop Entry]\nType=Application\n" + row.entry);
        file.close();
        const LaunchAtLoginController controller(folder, QCoreApplication::applicationFilePath());
        EXPECT_EQ(controller.entryProgram(), row.program) << row.entry.constData();
        EXPECT_EQ(controller.status(), row.status) << row.entry.constData();
        // Stale needs a named program that is missing. The row with only Name= is notFound too,
        // but has no program and so is not stale.
        EXPECT_EQ(controller.entryStale(), row.program && row.status == Status::notFound) << row.entry.constData();
    }
}

TEST(LaunchAtLoginController, AFailedWriteReportsItsTextAndTheNextTryClearsIt)
{
    QTemporaryDir dir;
    // A file where the autostart folder should be.
    const QString folder = dir.filePath(QStringLiteral("autostart"));
    // A plain file under the folder's name keeps the folder from being created, so the write fails
    // whatever rights the user has.
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    LaunchAtLoginController controller(folder, QCoreApplication::applicationFilePath());
    int messages = 0;
    QObject::connect(&controller, &LaunchAtLoginController::errorMessageChanged, &controller, [&] { ++messages; });
    controller.setEnabled(true);
    ASSERT_TRUE(controller.errorMessage().has_value());
    EXPECT_FALSE(controller.errorMessage()->isEmpty());
    EXPECT_EQ(controller.status(), Status::notRegistered);

    // With the blocker gone the same controller can create the folder, so the second try starts
    // from nothing but the old message.
    ASSERT_TRUE(QFile::remove(folder));
    controller.setEnabled(true);
    EXPECT_EQ(controller.errorMessage(), std::nullopt);
    EXPECT_EQ(controller.status(), Status::enabled);
    // One signal when the message appears and one when it is cleared.
    EXPECT_EQ(messages, 2);
}

TEST(LaunchAtLoginController, TheSettingsPageIsTheAutostartFolder)
{
    QTemporaryDir dir;
    QString opened;
    // The last argument stands in for the desktop's folder opener and records the path, so no file
    // manager starts. No program or event source is needed for this call.
    LaunchAtLoginController controller(dir.filePath(QStringLiteral("autostart")), QString(), nullptr,
                                       [&](const QString& folder) {
                                           opened = folder;
                                           return true;
                                       });
    controller.openLoginItemsSettings();
    EXPECT_EQ(opened, dir.filePath(QStringLiteral("autostart")));
    // The folder did not exist before, so the call must create it for there to be something to
    // open.
    EXPECT_TRUE(QDir(opened).exists());
}

} // namespace KAVEL_TEST_SCOPE
