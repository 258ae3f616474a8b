/*
 * Checks that FileSync::writeNewFile creates a new file under a free name without touching entries
 * already there. One test calls it once in a folder where two names are taken, the other from
 * eight threads at once. Both read the results back from disk through contentOf.
 */
#include "persistence/FileSync.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <latch>
#include <thread>
#include <vector>

#include <sys/stat.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

TEST(FileSyncNewFile, TakesTheFirstFreeNameAndLeavesWhatStandsAtTheOthers)
{
    QTemporaryDir dir;
    const QDir folder(dir.path());
    {
        // The inner scope closes the file, so its bytes are on disk before the writer runs.
        QFile taken(folder.filePath(QStringLiteral("Sitzung.kavelworklog")));
        ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
        taken.write("alt");
    }
    // A link to nowhere takes its name too.
    ASSERT_TRUE(QFile::link(folder.filePath(QStringLiteral("nirgends")), folder.filePath(QStringLiteral("Sitzung-2.kavelworklog"))));

    const QString path = FileSync::writeNewFile(dir.path(), QStringLiteral("Sitzung"), QStringLiteral(".kavelworklog"), "neu");
    EXPECT_EQ(path, folder.filePath(QStringLiteral("Sitzung-3.kavelworklog")));
    EXPECT_EQ(contentOf(path), QByteArray("neu"));
    EXPECT_EQ(contentOf(folder.filePath(QStringLiteral("Sitzung.kavelworklog"))), QByteArray("alt"));
    // Writing through the dangling link would have created its target, so the target must still be
    // absent.
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("nirgends"))));
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // A count of 1 means no second name, such as a temporary one, still refers to the file.
    EXPECT_EQ(info.st_nlink, 1u);
    // Nothing of the temporary file is left.
    EXPECT_EQ(folder.entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 3);
}

TEST(FileSyncNewFile, WritersAtTheSameInstantEachKeepAFileOfTheirOwn)
{
    QTemporaryDir dir;
    constexpr int writers = 8;
    std::vector<QString> paths(writers);
    // Holds each thread until all eight have arrived, so that their calls compete for the same
    // names.
    std::latch start(writers);
    std::vector<std::thread> threads;
    for (int i = 0; i < writers; ++i) {
        threads.emplace_back([&, i] {
            start.arrive_and_wait();
            // Each thread assigns only its own element of a vector sized beforehand, so no lock is
            // needed.
            paths[std::size_t(i)] = FileSync::writeNewFile(dir.path(), QStringLiteral("Sitzung"),
                                                           QStringLiteral(".kavelworklog"), QByteArray::number(i));
        });
    }
    for (std::thread& t : threads)
        t.join();
    QSet<QString> names;
    for (int i = 0; i < writers; ++i) {
        names.insert(paths[std::size_t(i)]);
        EXPECT_EQ(contentOf(paths[std::size_t(i)]), QByteArray::number(i));
    }
    // The set drops duplicates, so two writers given the same path would leave fewer than eight
    // names.
    EXPECT_EQ(names.size(), writers);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), writers);
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
