#include "shell/LaunchAtLoginController.h"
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

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A program file the status takes as present.
bool writeExecutable(const QString& path)
{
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
    QFile::copy(QCoreApplication::applicationFilePath(), executable);
    LaunchAtLoginController controller(folder, executable);
    EXPECT_EQ(controller.status(), Status::notRegistered);

    controller.setEnabled(true);
    EXPECT_EQ(controller.status(), Status::enabled);
    EXPECT_EQ(controller.errorMessage(), std::nullopt);
    const QByteArray entry = readAll(controller.entryPath());
    EXPECT_TRUE(entry.startsWith("[Desktop Entry]\n"));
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
    f.write("Hidden=true\n");
    f.close();
    EXPECT_EQ(controller.status(), Status::enabled);
    Q_EMIT events.applicationActivated();
    EXPECT_EQ(controller.status(), Status::notRegistered);

    LaunchAtLoginController missing(dir.path(), dir.filePath(QStringLiteral("gone")));
    EXPECT_EQ(missing.status(), Status::notFound);
}

TEST(LaunchAtLoginController, AFailedWriteReportsItsTextAndTheNextTryClearsIt)
{
    QTemporaryDir dir;
    // A file where the autostart folder should be.
    const QString folder = dir.filePath(QStringLiteral("autostart"));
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

    ASSERT_TRUE(QFile::remove(folder));
    controller.setEnabled(true);
    EXPECT_EQ(controller.errorMessage(), std::nullopt);
    EXPECT_EQ(controller.status(), Status::enabled);
    EXPECT_EQ(messages, 2);
}

TEST(LaunchAtLoginController, TheSettingsPageIsTheAutostartFolder)
{
    QTemporaryDir dir;
    QString opened;
    LaunchAtLoginController controller(dir.filePath(QStringLiteral("autostart")), QString(), nullptr,
                                       [&](const QString& folder) {
                                           opened = folder;
                                           return true;
                                       });
    controller.openLoginItemsSettings();
    EXPECT_EQ(opened, dir.filePath(QStringLiteral("autostart")));
    EXPECT_TRUE(QDir(opened).exists());
}

} // namespace KAVEL_TEST_SCOPE
