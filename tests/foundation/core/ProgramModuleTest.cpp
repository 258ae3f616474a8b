#include "foundation/core/ProgramModule.h"

#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

// The environment variable for one scope, put back after it.
struct ScopedEnvironment {
    const char* name;
    QByteArray previous = qgetenv(name);
    bool wasSet = qEnvironmentVariableIsSet(name);
    ~ScopedEnvironment() { wasSet ? qputenv(name, previous) : qunsetenv(name); }
};

// Modules are opened from one folder only: the program's own lib/kavelworklog, or the folder the
// environment names. A module missing there is missing, whatever another folder holds.
TEST(ProgramModule, OpensModulesFromItsOwnFolderOnlyAndAMissingOneFails)
{
    const ScopedEnvironment environment{"KAVELWORKLOG_MODULE_DIR"};
    qunsetenv("KAVELWORKLOG_MODULE_DIR");
    const QString beside = QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/../lib/kavelworklog")).absolutePath();
    EXPECT_EQ(ProgramModule::folder(), beside);
    EXPECT_EQ(ProgramModule::path(QStringLiteral("kavelworklog-calendar-server")),
              beside + QStringLiteral("/libkavelworklog-calendar-server.so"));

    QTemporaryDir empty;
    qputenv("KAVELWORKLOG_MODULE_DIR", empty.path().toUtf8());
    EXPECT_EQ(ProgramModule::folder(), empty.path());
    const QString path = ProgramModule::path(QStringLiteral("kavelworklog-calendar-server"));
    EXPECT_EQ(path, empty.filePath(QStringLiteral("libkavelworklog-calendar-server.so")));
    QString error;
    EXPECT_EQ(ProgramModule::entry(QStringLiteral("kavelworklog-calendar-server"), "kavelEdsCalendarReader", &error),
              nullptr);
    EXPECT_TRUE(error.contains(path)) << error.toStdString();
    // Only the file looked for is named, not the loader's guesses at other names.
    EXPECT_FALSE(error.contains(u"liblib")) << error.toStdString();
    EXPECT_EQ(error.count(u".so"), 1) << error.toStdString();
}

// A module that opens but lacks the entry point asked for says which, in the loader's words.
TEST(ProgramModule, AMissingEntryPointIsNamed)
{
    const ScopedEnvironment environment{"KAVELWORKLOG_MODULE_DIR"};
    QTemporaryDir folder;
    ASSERT_TRUE(QFile::copy(QStringLiteral("/lib/x86_64-linux-gnu/libz.so.1"),
                            folder.filePath(QStringLiteral("libkavelworklog-entryless.so"))));
    qputenv("KAVELWORKLOG_MODULE_DIR", folder.path().toUtf8());
    QString error;
    EXPECT_EQ(ProgramModule::entry(QStringLiteral("kavelworklog-entryless"), "kavelNoSuchEntry", &error), nullptr);
    EXPECT_TRUE(error.contains(u"kavelNoSuchEntry")) << error.toStdString();
    EXPECT_FALSE(error.contains(u"Unknown error")) << error.toStdString();
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
