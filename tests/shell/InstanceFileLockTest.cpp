/*
 * Checks the single-holder file lock: a second acquire on a held path yields null, releasing the
 * holder frees it, and a path that cannot be opened throws.
 */
#include "shell/InstanceFileLock.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace KAVEL_TEST_SCOPE {
using namespace kavel;

TEST(InstanceFileLock, OneHolderAtATimeAndTheLockDiesWithItsDescriptor)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("instance.lock"));
    auto first = InstanceFileLock::acquire(path);
    ASSERT_NE(first, nullptr);
    struct stat info = {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    // The owner alone may read and write the file; the mask drops the file-type bits of st_mode.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // flock locks belong to the open file, so a second open in the same process is refused too.
    EXPECT_EQ(InstanceFileLock::acquire(path), nullptr);
    first.reset();
    EXPECT_NE(InstanceFileLock::acquire(path), nullptr);
}

TEST(InstanceFileLock, AnUnopenableFileThrowsItsError)
{
    QTemporaryDir dir;
    try {
        // The folder is not made, so opening fails with ENOENT.
        InstanceFileLock::acquire(dir.filePath(QStringLiteral("missing/instance.lock")));
        FAIL() << "no error";
    } catch (const std::system_error& error) {
        EXPECT_EQ(error.code().value(), ENOENT);
    }
}

} // namespace KAVEL_TEST_SCOPE
