// The data folder holds the whole work log: with a umask that leaves new files readable by
// everyone, the folders the program makes there are still 0700 and its own files 0600.
#include "persistence/BackupService.h"
#include "persistence/DatabaseMigration.h"
#include "persistence/DatabaseWorklogPersistence.h"

#include "PersistenceTestSupport.h"
#include "support/ScopedUmask.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace test;

// The rights bits of a file or folder, or -1 when it is missing.
int rights(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return int(info.st_mode & 07777);
}

BackupDocument document()
{
    return BackupDocument::make(fullSnapshot(), QStringLiteral("cal-1"), Date{762739200.5});
}

class DataFolderRights : public ::testing::TestWithParam<mode_t> {
protected:
    QTemporaryDir home;
    QString data = home.filePath(QStringLiteral("share/KavelWorklog"));
    QString path(const QString& name) const { return QDir(data).filePath(name); }
};

TEST_P(DataFolderRights, TheStoreItsJournalBackupsAndRestoredStoresAreTheUsersAlone)
{
    const ScopedUmask umask(GetParam());
    {
        DatabaseWorklogPersistence store(QStringLiteral("KavelWorklog"), false, std::nullopt, data);
        store.save(fullSnapshot());
        // The write-ahead log and its index exist while the store is open.
        EXPECT_EQ(rights(data), 0700);
        EXPECT_EQ(rights(path(QStringLiteral("KavelWorklog-06.store"))), 0600);
        EXPECT_EQ(rights(path(QStringLiteral("KavelWorklog-06.store-wal"))), 0600);
        EXPECT_EQ(rights(path(QStringLiteral("KavelWorklog-06.store-shm"))), 0600);
    }
    // So is every parent the program made on the way.
    EXPECT_EQ(rights(home.filePath(QStringLiteral("share"))), 0700);

    BackupService backups(path(QStringLiteral("KavelWorklog-Sicherungen")));
    backups.saveDaily(document(), Date{762739200.5});
    backups.saveBeforeRestore(document());
    EXPECT_EQ(rights(backups.directory()), 0700);
    const QStringList written = backups.available();
    ASSERT_EQ(written.size(), 2);
    for (const QString& file : written)
        EXPECT_EQ(rights(file), 0600) << file.toStdString();

    const std::unique_ptr<WorklogPersistence> restored = DatabaseMigration::recover(fullSnapshot(), data);
    const QString restoredPath = static_cast<DatabaseWorklogPersistence&>(*restored).databasePath();
    EXPECT_EQ(rights(restoredPath), 0600);
    EXPECT_EQ(rights(restoredPath + QStringLiteral("-wal")), 0600);
    EXPECT_EQ(rights(path(DatabaseMigration::pointerFileName)), 0600);
}

TEST_P(DataFolderRights, AnOpenFolderAndStoreOfAnEarlierStartAreNarrowedAndAMigrationStaysPrivate)
{
    ASSERT_TRUE(QDir().mkpath(data));
    ASSERT_EQ(::chmod(QFile::encodeName(data).constData(), 0755), 0);
    // A store of the previous format, readable by everyone.
    const QString legacy = path(QStringLiteral("KavelWorklog.store"));
    DatabaseWorklogPersistence(QStringLiteral("KavelWorklog"), false, legacy).save(fullSnapshot());
    ASSERT_EQ(::chmod(QFile::encodeName(legacy).constData(), 0644), 0);

    const ScopedUmask umask(GetParam());
    const QString current = DatabaseMigration::prepare(data);
    EXPECT_EQ(rights(data), 0700);
    EXPECT_EQ(rights(current), 0600);
    const QString migration = path(QStringLiteral("KavelWorklog-Migration"));
    EXPECT_EQ(rights(migration), 0700);
    const QStringList copies = QDir(migration).entryList(QDir::Files);
    ASSERT_EQ(copies.size(), 1);
    EXPECT_EQ(rights(QDir(migration).filePath(copies.front())), 0600);

    // A store file left open to others by an earlier version is narrowed when it is opened.
    ASSERT_EQ(::chmod(QFile::encodeName(current).constData(), 0644), 0);
    (void)DatabaseWorklogPersistence(QStringLiteral("KavelWorklog"), false, current).load();
    EXPECT_EQ(rights(current), 0600);
}

// A data folder moved away while the store is open is made again for the new store, as private as
// the first.
TEST_P(DataFolderRights, AFolderMadeAgainForANewStoreIsTheUsersAlone)
{
    const ScopedUmask umask(GetParam());
    DatabaseWorklogPersistence store(QStringLiteral("KavelWorklog"), false, std::nullopt, data);
    store.save(fullSnapshot());
    ASSERT_TRUE(QDir().rename(data, data + QStringLiteral(".moved")));
    store.save(fullSnapshot());
    ASSERT_EQ(store.takeReplacedStoreFile()->path, path(QStringLiteral("KavelWorklog-06.store")));
    EXPECT_EQ(rights(data), 0700);
    EXPECT_EQ(rights(path(QStringLiteral("KavelWorklog-06.store"))), 0600);
}

// The common umask and one that leaves new files writable by the group.
INSTANTIATE_TEST_SUITE_P(Umasks, DataFolderRights, ::testing::Values(mode_t(022), mode_t(002)));

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
