/*
 * Runs makeOwnFolders on temporary folders and checks both the error it returns and the rights it
 * leaves. rights() reads the mode back from the file system, so the checks see what is really
 * there.
 */
#include "foundation/core/OwnFolders.h"

#include "support/ScopedUmask.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

int rights(const QString& path)
{
    struct stat info {};
    // No mode is negative, so a missing folder fails the comparison.
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    // Drops the file type but keeps setuid, setgid and sticky, so a stray one would show.
    return int(info.st_mode & 07777);
}

// Every folder made is its owner's alone, whatever the umask (one that takes the owner's writing
// too included); a folder that was there keeps its rights.
TEST(OwnFolders, EveryFolderMadeIsTheOwnersAloneAndAnExistingOneStaysAsItIs)
{
    // Under 0277 a plain mkdir with 0700 gives 0500, a folder in which its owner normally cannot
    // make the next one.
    for (const mode_t mask : {mode_t(022), mode_t(002), mode_t(0277)}) {
        SCOPED_TRACE(int(mask));
        QTemporaryDir home;
        const QString kept = home.filePath(QStringLiteral("kept"));
        ASSERT_TRUE(QDir().mkdir(kept));
        // chmod ignores the umask, so the starting rights are exactly 0755.
        ASSERT_EQ(::chmod(QFile::encodeName(kept).constData(), 0755), 0);
        const test::ScopedUmask umask(mask);
        const QString deepest = kept + QStringLiteral("/a/b/c");
        EXPECT_EQ(makeOwnFolders(deepest), std::error_code());
        for (const char* made : {"/a", "/a/b", "/a/b/c"})
            EXPECT_EQ(rights(kept + QLatin1StringView(made)), 0700) << made;
        EXPECT_EQ(rights(kept), 0755);
        // Once there, nothing changes.
        EXPECT_EQ(makeOwnFolders(deepest), std::error_code());
        EXPECT_EQ(rights(deepest), 0700);
    }
}

TEST(OwnFolders, AFileInTheWayIsAnError)
{
    QTemporaryDir home;
    const QString file = home.filePath(QStringLiteral("file"));
    QFile made(file);
    ASSERT_TRUE(made.open(QIODevice::WriteOnly));
    made.close();
    EXPECT_EQ(makeOwnFolders(file), std::make_error_code(std::errc::not_a_directory));
    EXPECT_EQ(makeOwnFolders(file + QStringLiteral("/inner")), std::make_error_code(std::errc::not_a_directory));
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
