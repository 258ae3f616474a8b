#include "CrashRounds.h"

#include "persistence/DatabaseWorklogPersistence.h"

#include "support/TestSupport.h"

#include <QProcess>
#include <QThread>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <random>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

// SIGKILL at random moments while a child saves in a loop: the store always opens and holds the
// snapshot of the last committed round (the round printed last, or the one after it when the
// kill came between the commit and the print). KAVEL_CRASH_KILLS sets how many kills (default 25).
TEST(CrashSafety, AKilledSaveLeavesTheLastCommittedSnapshot)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("crash.store"));
    const int kills = qEnvironmentVariableIsSet("KAVEL_CRASH_KILLS") ? qEnvironmentVariableIntValue("KAVEL_CRASH_KILLS")
                                                                      : 25;
    std::mt19937 rng(4711);
    int nextRound = 0;
    int committedKills = 0;
    for (int k = 0; k < kills; ++k) {
        QProcess child;
        child.start(QCoreApplication::applicationDirPath() + QStringLiteral("/kavel_crash_saver"), {path, QString::number(nextRound)});
        ASSERT_TRUE(child.waitForStarted(10000));
        // Let it commit at least one round, then kill it somewhere inside a later save.
        ASSERT_TRUE(child.waitForReadyRead(30000)) << child.readAllStandardError().toStdString();
        QThread::usleep(std::uniform_int_distribution<unsigned>(0, 40000)(rng));
        ::kill(pid_t(child.processId()), SIGKILL);
        ASSERT_TRUE(child.waitForFinished(10000));
        const QList<QByteArray> printed = child.readAllStandardOutput().trimmed().split('\n');
        const int lastPrinted = printed.last().toInt();

        DatabaseWorklogPersistence reopened(QStringLiteral("KavelWorklog"), false, path);
        const std::optional<WorklogSnapshot> loaded = reopened.load();
        ASSERT_TRUE(loaded.has_value()) << "kill " << k;
        const WorklogSnapshot got = loaded->normalized();
        if (got == crash::snapshotForRound(lastPrinted)) {
            nextRound = lastPrinted + 1;
        } else {
            ASSERT_EQ(got, crash::snapshotForRound(lastPrinted + 1)) << "kill " << k << " after round " << lastPrinted;
            nextRound = lastPrinted + 2;
            ++committedKills;
        }
    }
    RecordProperty("kills", kills);
    RecordProperty("killedBetweenCommitAndPrint", committedKills);
    RecordProperty("roundsCommitted", nextRound);
}

} // namespace
} // namespace kavel
