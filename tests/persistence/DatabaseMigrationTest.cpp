/*
 * Exercises how the store file to open is chosen and replaced, using real files in a temporary
 * folder. The tests pin an order for prepare: a pointer file names the store and is refused if it
 * breaks a rule, otherwise the current store is taken, otherwise a legacy store is copied into
 * place. A recovery writes a new store, reads it back and only then rewrites the pointer, so a
 * failure at an earlier step must leave the previous choice standing. Helpers make, load and list
 * the files directly, which lets each test compare what lies on disk with what prepare or recover
 * reported.
 */
#include "persistence/DatabaseMigration.h"

#include "persistence/BackupError.h"
#include "persistence/DatabaseWorklogPersistence.h"
#include "foundation/l10n/AppLocalization.h"

#include "foundation/l10n/SystemErrorText.h"

#include "PersistenceTestSupport.h"
#include "support/FileSizeLimit.h"
#include "support/ImmutableFile.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace test;

// Matches upper-case hex without braces, such as 1B4E28BA-2FA1-4D3B-A3F5-EF19B5A7633B; a
// lower-case or braced name fails. It has no anchors of its own, so the tests add ^ and $ around
// the whole file name.
const QRegularExpression uuidPart(QStringLiteral("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}"));

// A missing or unreadable file gives the same empty result as an empty one. Where two reads are
// compared, a non-empty check on one of them keeps two failed reads from passing as equal.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Opening for writing truncates, so repeated calls replace the pointer's whole text. The file is
// closed on return, before the code under test reads it. A failed ASSERT leaves only this helper,
// and the calling test runs on.
void writeFile(const QString& path, const QByteArray& content)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(content);
}

// Hidden names are included so that a leftover temporary file beginning with a dot shows up too.
// The list is sorted by name, which lets tests compare it with a fixed list; a missing folder
// gives an empty one.
QStringList entries(const QString& path)
{
    return QDir(path).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

// A store file holding `snapshot`, closed again.
void makeStore(const QString& path, const WorklogSnapshot& snapshot)
{
    // The temporary persistence is destroyed at the end of this statement, so the caller may read,
    // compare or copy the file's bytes right after the call.
    DatabaseWorklogPersistence(QStringLiteral("KavelWorklog"), false, path).save(snapshot);
}

// Opens the file by its explicit path, past the pointer and the migration, so a test sees what
// that one file holds. An empty optional is unequal to every snapshot, so comparisons also fail
// when nothing was loaded.
std::optional<WorklogSnapshot> loadStore(const QString& path)
{
    return DatabaseWorklogPersistence(QStringLiteral("KavelWorklog"), false, path).load();
}

// Only a BackupError is turned into its case; another exception passes through and fails the test.
// If nothing is thrown, the failure is recorded here and the returned case is one that no caller
// in these tests expects, so the comparison fails as well.
BackupError::Case caseOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const BackupError& e) {
        return e.kase();
    }
    ADD_FAILURE() << "no BackupError";
    return BackupError::Case::tooLarge;
}

// The folder under test lies one level below the temporary root and is not created here, so each
// test decides whether it exists beforehand. The root leaves room for files that must stay outside
// it, such as a pipe or a lone copy of a store.
class DatabaseMigrationTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps GoogleTest from running the test body, so no test works on an
    // invalid root.
    void SetUp() override { ASSERT_TRUE(m_root.isValid()); }
    QString folder() const { return m_root.filePath(QStringLiteral("Support")); }
    QString file(const QString& name) const { return QDir(folder()).filePath(name); }
    QString current() const { return file(QStringLiteral("KavelWorklog-06.store")); }
    QString legacy() const { return file(QStringLiteral("KavelWorklog.store")); }
    QString pointer() const { return file(QStringLiteral("KavelWorklog-Datenpfad.txt")); }

    // Deletes the whole tree when the test ends, which works only if folders made read-only along
    // the way are writable again by then.
    QTemporaryDir m_root;
};

TEST_F(DatabaseMigrationTest, AnEmptyOrMissingFolderNamesTheCurrentStoreAndCreatesOnlyTheFolder)
{
    EXPECT_EQ(DatabaseMigration::prepare(folder()), current());
    EXPECT_TRUE(entries(folder()).isEmpty());

    // Three levels are missing here, so creating only the last one would not be enough.
    const QString deep = m_root.filePath(QStringLiteral("a/b/c"));
    EXPECT_EQ(DatabaseMigration::prepare(deep), QDir(deep).filePath(QStringLiteral("KavelWorklog-06.store")));
    EXPECT_TRUE(QFileInfo(deep).isDir());
}

TEST_F(DatabaseMigrationTest, ALegacyStoreIsCopiedAndStaysInPlace)
{
    ASSERT_TRUE(QDir().mkpath(folder()));
    makeStore(legacy(), fullSnapshot());
    const QByteArray legacyBytes = readAll(legacy());
    ASSERT_FALSE(legacyBytes.isEmpty());

    EXPECT_EQ(DatabaseMigration::prepare(folder()), current());
    EXPECT_EQ(readAll(legacy()), legacyBytes);
    // Nothing else appears: no temporary file, no half-written current store. SQLite may keep
    // its side files next to the legacy store it read.
    QStringList seen = entries(folder());
    seen.removeIf([](const QString& n) { return n.endsWith(QStringLiteral("-wal")) || n.endsWith(QStringLiteral("-shm")); });
    // The order is that of the sorted listing: '-' sorts before '.', and '0' before 'M', so the
    // legacy store comes last.
    EXPECT_EQ(seen, (QStringList{QStringLiteral("KavelWorklog-06.store"), QStringLiteral("KavelWorklog-Migration"),
                                              QStringLiteral("KavelWorklog.store")}));
    const QStringList copies = entries(file(QStringLiteral("KavelWorklog-Migration")));
    // Has to be fatal, because front() on an empty list is undefined.
    ASSERT_EQ(copies.size(), 1);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Version-05-") + uuidPart.pattern() + QStringLiteral("\\.store$"))
                    .match(copies.front())
                    .hasMatch())
        << copies.front().toStdString();
    const QString copy = QDir(file(QStringLiteral("KavelWorklog-Migration"))).filePath(copies.front());
    // Equal bytes show that the current store is the finished copy from the migration folder, not
    // a second export of the legacy store. They are compared before loadStore, since opening a
    // file through SQLite may change it.
    EXPECT_EQ(readAll(current()), readAll(copy));
    EXPECT_EQ(loadStore(current()), fullSnapshot());

    // From now on the current store is used; nothing is copied again.
    EXPECT_EQ(DatabaseMigration::prepare(folder()), current());
    EXPECT_EQ(entries(file(QStringLiteral("KavelWorklog-Migration"))).size(), 1);
}

TEST_F(DatabaseMigrationTest, TheCurrentStoreWinsOverTheLegacyStore)
{
    ASSERT_TRUE(QDir().mkpath(folder()));
    makeStore(legacy(), fullSnapshot());
    makeStore(current(), WorklogSnapshot());
    EXPECT_EQ(DatabaseMigration::prepare(folder()), current());
    // The missing migration folder shows that the legacy store was not even copied, beyond not
    // being chosen.
    EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("KavelWorklog-Migration"))));
}

TEST_F(DatabaseMigrationTest, AFailedMigrationLeavesNoCurrentStoreAndTriesAgain)
{
    ASSERT_TRUE(QDir().mkpath(folder()));
    const QByteArray garbage(8192, 'g');
    writeFile(legacy(), garbage);
    // The second round proves that the first left nothing behind: a half-made current store would
    // be returned without an error, and caseOf would report that no BackupError came.
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_EQ(caseOf([&] { DatabaseMigration::prepare(folder()); }), BackupError::Case::database);
        EXPECT_FALSE(QFileInfo::exists(current()));
        EXPECT_EQ(readAll(legacy()), garbage);
    }
}

TEST_F(DatabaseMigrationTest, CopyingReportsWhichSideFailed)
{
    ASSERT_TRUE(QDir().mkpath(folder()));
    try {
        DatabaseMigration::copyDatabase(file(QStringLiteral("fehlt.store")), file(QStringLiteral("ziel.store")));
        ADD_FAILURE();
    } catch (const BackupError& e) {
        // Both failures here carry the text for ENOENT, so only the first sentence tells an
        // unreadable source from a target that cannot be created. Comparing whole errors checks
        // both parts.
        EXPECT_EQ(e, BackupError::database(l10n(u"Die ursprüngliche Datenbank ist nicht lesbar.") + u' ' +
                                           systemErrorText(ENOENT)));
    }
    makeStore(legacy(), fullSnapshot());
    try {
        DatabaseMigration::copyDatabase(legacy(), file(QStringLiteral("kein/ordner/ziel.store")));
        ADD_FAILURE();
    } catch (const BackupError& e) {
        EXPECT_EQ(e, BackupError::database(l10n(u"Die Sicherung konnte nicht angelegt werden.") + u' ' +
                                           systemErrorText(ENOENT)));
    }
    // The same source copies well once the target's folder exists, so the failure before it came
    // from the target alone.
    DatabaseMigration::copyDatabase(legacy(), file(QStringLiteral("kopie.store")));
    EXPECT_EQ(loadStore(file(QStringLiteral("kopie.store"))), fullSnapshot());
}

// A migration that cannot copy the legacy store says why: the disk filled up (a file-size limit
// makes the copy's writes fail), or the folder takes no new file. It is not "in use".
TEST_F(DatabaseMigrationTest, AFailedMigrationSaysWhyTheCopyFailed)
{
    ASSERT_TRUE(QDir().mkpath(folder()));
    makeStore(legacy(), fullSnapshot());
    // Gives an empty optional when prepare succeeds, which then differs from every expected
    // description. Returning the text instead of checking it here lets the limit or lock be lifted
    // before the comparison.
    const auto failure = [&] {
        try {
            DatabaseMigration::prepare(folder());
        } catch (const BackupError& e) {
            return std::optional<QString>(e.description());
        }
        return std::optional<QString>();
    };
    std::optional<QString> full;
    {
        // The limit lasts only for this block, so later writes in the test are not cut short by
        // it.
        const FileSizeLimit limit(1024);
        ASSERT_TRUE(limit.active());
        full = failure();
    }
    // The target could be opened and only its writes failed, so the system's reason stands alone,
    // without the sentence about a backup that could not be created.
    EXPECT_EQ(full, BackupError::database(systemErrorText(EFBIG)).description());
    EXPECT_FALSE(QFileInfo::exists(current()));

    const QString migration = file(QStringLiteral("KavelWorklog-Migration"));
    // The folder is emptied and made again first, so that it exists when it is locked and the next
    // failure comes from creating the copy inside it, not from creating the folder.
    ASSERT_TRUE(QDir(migration).removeRecursively() && QDir().mkpath(migration));
    // The owner's missing write permission does not stop the superuser; a locked folder does.
    std::optional<ImmutableFile> locked;
    if (::geteuid() != 0)
        ASSERT_TRUE(QFile::setPermissions(migration, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    else if (!locked.emplace(migration).active())
        GTEST_FAIL() << "cannot make an unwritable folder here";
    const std::optional<QString> unwritable = failure();
    QFile::setPermissions(migration, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(unwritable, BackupError::database(l10n(u"Die Sicherung konnte nicht angelegt werden.") + u' ' +
                                                l10n(u"Keine Berechtigung."))
                              .description());
    EXPECT_FALSE(QFileInfo::exists(current()));
}

TEST_F(DatabaseMigrationTest, APointerIsTakenExactlyAsWrittenOrRefused)
{
    ASSERT_TRUE(QDir().mkpath(folder()));
    // With a valid current store present, falling back to it on a bad pointer would succeed
    // silently; the test then fails because no error was thrown.
    makeStore(current(), WorklogSnapshot());
    const QString restored = QStringLiteral("Wiederhergestellt-1B4E28BA-2FA1-4D3B-A3F5-EF19B5A7633B.store");
    makeStore(file(restored), fullSnapshot());
    // Names that would exist if the path were followed: only the name rules refuse them.
    ASSERT_TRUE(QDir(folder()).mkpath(QStringLiteral("Wiederhergestellt-x")));
    makeStore(file(QStringLiteral("Wiederhergestellt-x/y.store")), WorklogSnapshot());
    makeStore(file(QStringLiteral("Wiederhergestellt-..a.store")), WorklogSnapshot());
    makeStore(file(QStringLiteral("Fremd-1.store")), WorklogSnapshot());
    makeStore(file(QStringLiteral("Wiederhergestellt-1.store.bak")), WorklogSnapshot());

    // Each entry breaks one rule: a trailing newline, a leading space, a missing file, a slash,
    // two dots in a row, a foreign prefix, a foreign ending, no text at all. An empty pointer is
    // thus an error, not the same as having none.
    const QByteArray refused[] = {
        restored.toUtf8() + "\n",
        " " + restored.toUtf8(),
        "Wiederhergestellt-00000000-0000-4000-8000-000000000000.store", // no such file
        "Wiederhergestellt-x/y.store",
        "Wiederhergestellt-..a.store",
        "Fremd-1.store",
        "Wiederhergestellt-1.store.bak",
        "",
    };
    for (const QByteArray& text : refused) {
        writeFile(pointer(), text);
        EXPECT_EQ(caseOf([&] { DatabaseMigration::prepare(folder()); }), BackupError::Case::invalid) << text.toStdString();
    }
    // The bytes 0xFF and 0xFE never occur in UTF-8, so this name cannot be decoded. Only the
    // refusal is checked here, not the kind of error.
    writeFile(pointer(), QByteArray("Wiederhergestellt-\xff\xfe.store"));
    EXPECT_ANY_THROW(DatabaseMigration::prepare(folder()));

    // The bare name without a line end is accepted, and it wins over the current store that also
    // exists.
    writeFile(pointer(), restored.toUtf8());
    EXPECT_EQ(DatabaseMigration::prepare(folder()), file(restored));
}

// A pointer that is no regular file (a pipe nobody writes into, a link to one) ends the start with
// an error at once; reading it must not wait for a writer.
TEST_F(DatabaseMigrationTest, APointerThatIsNoRegularFileIsRefusedWithoutWaiting)
{
    ASSERT_TRUE(QDir().mkpath(folder()));
    makeStore(current(), WorklogSnapshot());
    const QString fifo = m_root.filePath(QStringLiteral("pipe"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const std::function<void()> makePointer[] = {
        [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(pointer()).constData(), 0600), 0); },
        [&] { ASSERT_TRUE(QFile::link(fifo, pointer())); },
        [&] { ASSERT_TRUE(QDir().mkpath(pointer())); },
    };
    for (const auto& make : makePointer) {
        // Removes a pipe or a link itself, leaving the pipe that the link names; a folder needs
        // the recursive call after it. On the first round both find nothing to do.
        QFile::remove(pointer());
        QDir(pointer()).removeRecursively();
        make();
        std::atomic<int> outcome = 0; // 0 running, 1 refused as no regular file, 2 returned a store, 3 other
        // Runs in its own thread because opening a pipe that has no writer can block without end,
        // which would hang the test instead of failing it.
        std::thread preparing([&] {
            try {
                DatabaseMigration::prepare(folder());
                outcome = 2;
            } catch (const StoreFileError& e) {
                // The error must name the pointer's own path, also when the pointer is a link and
                // the pipe lies elsewhere.
                outcome = e.kase() == StoreFileError::Case::pointerNotRegularFile && e.path() == pointer() ? 1 : 3;
            } catch (const std::exception&) {
                outcome = 3;
            }
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return outcome != 0; }, 10000));
        if (outcome == 0) {
            // Let a reader stuck on the pipe go, so that the thread ends.
            const int writer = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
            // Opening the pipe for writing wakes a reader blocked in its own open, and closing it
            // gives that reader an end of file. O_NONBLOCK makes the open fail at once when nobody
            // reads, so this clean-up cannot hang in turn.
            const int own = ::open(QFile::encodeName(pointer()).constData(), O_WRONLY | O_NONBLOCK);
            ::close(writer);
            ::close(own);
        }
        // Must come before the round ends: the thread writes to outcome, and destroying a
        // std::thread that is still joinable terminates the program.
        preparing.join();
        EXPECT_EQ(outcome, 1) << QFileInfo(pointer()).isSymLink();
    }
}

// --- restore into a new store

// A restore into a folder that takes no new file says so, and the pointer stays as it was.
TEST_F(DatabaseMigrationTest, ARecoveryIntoAFolderThatTakesNoNewFileSaysWhy)
{
    ASSERT_TRUE(QDir().mkpath(folder()));
    // Declared outside the branch so that the lock, where it is used, lasts through the recovery
    // below.
    std::optional<ImmutableFile> locked;
    if (::geteuid() != 0)
        ASSERT_TRUE(QFile::setPermissions(folder(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    else if (!locked.emplace(folder()).active())
        GTEST_FAIL() << "cannot make an unwritable folder here";
    std::optional<QString> failure;
    try {
        (void)DatabaseMigration::recover(fullSnapshot(), folder());
    } catch (const std::exception& e) {
        failure = describe(e);
    }
    // Comes before the fatal assertion, which could otherwise leave the test with a folder whose
    // contents cannot be deleted.
    QFile::setPermissions(folder(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    ASSERT_TRUE(failure.has_value());
    EXPECT_TRUE(failure->endsWith(QStringLiteral(": ") + l10n(u"Keine Berechtigung."))) << failure->toStdString();
    EXPECT_FALSE(QFileInfo::exists(pointer()));
}

TEST_F(DatabaseMigrationTest, RecoveryWritesReadsBackAndThenMovesThePointer)
{
    ASSERT_TRUE(QDir().mkpath(folder()));
    makeStore(current(), WorklogSnapshot());
    const QByteArray currentBytes = readAll(current());

    WorklogSnapshot s = fullSnapshot();
    s.days[midnight("Europe/Berlin", 2025, 3, 20)] = {}; // dropped on both sides of the comparison
    const auto persistence = DatabaseMigration::recover(s, folder());
    ASSERT_TRUE(persistence);
    // Reads through the persistence that recover returned; the checks after the pointer's name is
    // known open the same file a second time by its path.
    EXPECT_EQ(persistence->load(), s.normalized());

    const QString name = QString::fromUtf8(readAll(pointer()));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Wiederhergestellt-") + uuidPart.pattern() + QStringLiteral("\\.store$"))
                    .match(name)
                    .hasMatch())
        << name.toStdString();
    EXPECT_EQ(DatabaseMigration::prepare(folder()), file(name));
    EXPECT_EQ(loadStore(file(name)), s.normalized());
    EXPECT_EQ(readAll(current()), currentBytes);

    WorklogSnapshot second;
    second.coreStartMinute = 300;
    (void)DatabaseMigration::recover(second, folder());
    const QString secondName = QString::fromUtf8(readAll(pointer()));
    EXPECT_NE(secondName, name);
    // A second recovery makes another file under a new name and moves only the pointer, so the
    // store restored earlier remains on disk.
    EXPECT_TRUE(QFileInfo::exists(file(name)));
    EXPECT_EQ(DatabaseMigration::prepare(folder()), file(secondName));
    EXPECT_EQ(loadStore(file(secondName)), second);
}

// A power loss keeps what reached the disk; SQLite's log beside the file may be lost with it.
TEST_F(DatabaseMigrationTest, TheRestoredStoreFileAloneHoldsTheSnapshotOnceThePointerNamesIt)
{
    // The folder was not made beforehand, so recover has to create it as well.
    const auto persistence = DatabaseMigration::recover(fullSnapshot(), folder());
    const QString name = QString::fromUtf8(readAll(pointer()));
    ASSERT_TRUE(QFileInfo::exists(file(name)));

    // Taken while the persistence still holds the store open, as the running application does.
    const QString alone = m_root.filePath(QStringLiteral("alone.store"));
    ASSERT_TRUE(QFile::copy(file(name), alone));
    // A log beside the copy would be replayed on opening and could supply content that the main
    // file lacks.
    ASSERT_FALSE(QFileInfo::exists(alone + QStringLiteral("-wal")));
    EXPECT_EQ(loadStore(alone), fullSnapshot());
}

// The restored store goes on as the running log's: another program that opens and closes it finds
// it in use and leaves its log alone, and a save after its visit is read by a third process.
TEST_F(DatabaseMigrationTest, TheRestoredStoreStaysInUseForOtherPrograms)
{
    if (QStandardPaths::findExecutable(QStringLiteral("sqlite3")).isEmpty())
        KAVEL_SKIP("sqlite3 is not installed");
    const auto persistence = DatabaseMigration::recover(fullSnapshot(), folder());
    const QString store = file(QString::fromUtf8(readAll(pointer())));
    EXPECT_TRUE(holdsLockOn(store));
    EXPECT_EQ(anotherProgramReads(store, QStringLiteral("SELECT count(*) FROM StoredTimeBlock")), QStringLiteral("4"));
    WorklogSnapshot later = fullSnapshot();
    // Adds one block on one more day, so the count read from outside goes from 4 to 5 only if the
    // save reached the file that the other program opens.
    later.days[midnight("Europe/Berlin", 2025, 3, 20)] = {makeBlock(9, 600, 660)};
    persistence->save(later);
    EXPECT_EQ(anotherProgramReads(store, QStringLiteral("SELECT count(*) FROM StoredTimeBlock")), QStringLiteral("5"));
}

TEST_F(DatabaseMigrationTest, AReadBackThatFailsOrDiffersLeavesThePointerAlone)
{
    ASSERT_TRUE(QDir().mkpath(folder()));
    const QString restored = QStringLiteral("Wiederhergestellt-1B4E28BA-2FA1-4D3B-A3F5-EF19B5A7633B.store");
    makeStore(file(restored), fullSnapshot());
    writeFile(pointer(), restored.toUtf8());

    // A lone surrogate cannot survive the store's UTF-8 text: the read-back differs.
    WorklogSnapshot broken = fullSnapshot();
    broken.days.begin()->second.front().title = QString(QChar(0xD800));
    // A journal that the load refuses.
    WorklogSnapshot refusedOnLoad = fullSnapshot();
    refusedOnLoad.companionJournal = invalidJournal();

    // Counts the store the pointer already names, so the expected number is 2 after the first
    // refused recovery and 3 after the second. The pattern used in the loop ends at .store, which
    // leaves out SQLite's side files.
    int stores = int(entries(folder()).filter(QStringLiteral("Wiederhergestellt-")).size());
    // The two snapshots fail at different points, one by comparing unequal after the load and one
    // in the load itself, yet both must end as the same case.
    for (const WorklogSnapshot* s : {&broken, &refusedOnLoad}) {
        EXPECT_EQ(caseOf([&] { (void)DatabaseMigration::recover(*s, folder()); }), BackupError::Case::invalid);
        EXPECT_EQ(readAll(pointer()), restored.toUtf8());
        EXPECT_EQ(DatabaseMigration::prepare(folder()), file(restored));
        // The new store file stays behind, unused.
        EXPECT_EQ(entries(folder()).filter(QRegularExpression(QStringLiteral("^Wiederhergestellt-.*\\.store$"))).size(),
                  ++stores);
    }
}

TEST_F(DatabaseMigrationTest, APointerThatCannotBeWrittenKeepsThePreviousStore)
{
    ASSERT_TRUE(QDir().mkpath(folder()));
    const QString restored = QStringLiteral("Wiederhergestellt-1B4E28BA-2FA1-4D3B-A3F5-EF19B5A7633B.store");
    makeStore(file(restored), WorklogSnapshot());
    writeFile(pointer(), restored.toUtf8());
    // Stronger than taking away write permission: an immutable file can be neither overwritten nor
    // replaced by renaming another over it, so the pointer step fails whichever way it is done.
    const ImmutableFile locked(pointer());
    if (!locked.active())
        GTEST_SKIP() << "cannot make the pointer file immutable here";

    EXPECT_ANY_THROW((void)DatabaseMigration::recover(fullSnapshot(), folder()));
    EXPECT_EQ(readAll(pointer()), restored.toUtf8());
    EXPECT_EQ(DatabaseMigration::prepare(folder()), file(restored));
    const QStringList stores = entries(folder()).filter(QRegularExpression(QStringLiteral("^Wiederhergestellt-.*\\.store$")));
    EXPECT_EQ(stores.size(), 2);
    for (const QString& n : stores) {
        if (n != restored) {
            // The new store is complete although the recovery failed, which shows that its content
            // was written before the pointer was touched.
            EXPECT_EQ(loadStore(file(n)), fullSnapshot());
        }
    }
}

} // namespace
} // namespace kavel
