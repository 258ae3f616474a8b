#include "persistence/WriteAheadLogFirstPage.h"

#include "PersistenceTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using test::RawDatabase;

class WriteAheadLogFirstPageTest : public ::testing::Test {
protected:
    QString path() const { return m_dir.filePath(QStringLiteral("a.store")); }
    QString log() const { return path() + QStringLiteral("-wal"); }

    std::optional<int> readVersion(const QString& logPath) const
    {
        const std::optional<QByteArray> page = WriteAheadLogFirstPage::read(logPath);
        return page ? std::optional(WriteAheadLogFirstPage::userVersion(*page)) : std::nullopt;
    }

    // What SQLite reads through a copy of the file and `logBytes` as its log.
    int sqliteVersion(const QByteArray& logBytes)
    {
        const QString folder = m_dir.filePath(QStringLiteral("copy-%1").arg(++m_copies));
        EXPECT_TRUE(QDir().mkpath(folder));
        const QString copy = QDir(folder).filePath(QStringLiteral("a.store"));
        EXPECT_TRUE(QFile::copy(path(), copy));
        writeFile(copy + QStringLiteral("-wal"), logBytes);
        RawDatabase raw(copy);
        return raw.column("PRAGMA user_version").value(0).toInt();
    }

    static QByteArray readFile(const QString& file)
    {
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }

    static void writeFile(const QString& file, const QByteArray& bytes)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }

    QTemporaryDir m_dir;
    int m_copies = 0;
};

// Each case is read from the log alone and, beside it, by SQLite through a copy of the same log.
TEST_F(WriteAheadLogFirstPageTest, GivesTheFirstPageSQLiteReadsThroughTheSameLog)
{
    RawDatabase raw(path());
    raw.exec("PRAGMA journal_mode = WAL; CREATE TABLE t(x); PRAGMA user_version = 1;"
             "INSERT INTO t VALUES (randomblob(9000)); PRAGMA user_version = 2;"
             "INSERT INTO t VALUES (randomblob(9000)); PRAGMA user_version = 3;");
    const QByteArray three = readFile(log());
    EXPECT_EQ(readVersion(log()), 3);
    EXPECT_EQ(sqliteVersion(three), 3);

    // The last commit frame damaged: its transaction is not committed, the one before stands.
    QByteArray damaged = three;
    damaged[damaged.size() - 1] = char(damaged.back() ^ 0x5a);
    const QString damagedLog = m_dir.filePath(QStringLiteral("damaged-wal"));
    writeFile(damagedLog, damaged);
    EXPECT_EQ(readVersion(damagedLog), 2);
    EXPECT_EQ(sqliteVersion(damaged), 2);

    // Without its commit frame the last transaction is not committed either.
    const QString cutLog = m_dir.filePath(QStringLiteral("cut-wal"));
    writeFile(cutLog, three.left(three.size() - 1));
    EXPECT_EQ(readVersion(cutLog), 2);
    EXPECT_EQ(sqliteVersion(three.left(three.size() - 1)), 2);

    // A log begun again over longer older frames: those no longer count, though they hold the
    // first page later in the file.
    raw.exec("PRAGMA wal_checkpoint(RESTART); PRAGMA user_version = 4;");
    const QByteArray restarted = readFile(log());
    ASSERT_GT(restarted.size(), 4 * 4096);
    EXPECT_EQ(readVersion(log()), 4);
    EXPECT_EQ(sqliteVersion(restarted), 4);

    // A log committing no first page, an emptied one and what is not a log give none.
    raw.exec("PRAGMA wal_checkpoint(RESTART); INSERT INTO t VALUES (1);");
    EXPECT_EQ(readVersion(log()), std::nullopt);
    raw.exec("PRAGMA wal_checkpoint(TRUNCATE);");
    EXPECT_EQ(readVersion(log()), std::nullopt);
    const QString notALog = m_dir.filePath(QStringLiteral("not-wal"));
    writeFile(notALog, QByteArray(4096, 'x'));
    EXPECT_EQ(readVersion(notALog), std::nullopt);
    EXPECT_EQ(readVersion(m_dir.filePath(QStringLiteral("missing-wal"))), std::nullopt);
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
