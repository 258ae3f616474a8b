/*
 * Checks what has reached the disk, and in which order, when a store is restored or migrated. Each
 * test prepares a folder, starts the recorder with a probe that looks at that folder, runs one
 * migration call and stops the recorder. Every recorded flush then carries the folder's state at
 * that moment, and the test compares it with the state found at the end to tell flushes before a
 * rename from those after it.
 */
#include "persistence/DatabaseMigration.h"

#include "persistence/DatabaseWorklogPersistence.h"

#include "SyncRecorder.h"
#include "persistence/PersistenceTestSupport.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

namespace fs = std::filesystem;
using test::SyncRecorder::Sync;

std::string readText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The size of the one file in `folder` whose name starts with `prefix`, or -1.
long long sizeOf(const fs::path& folder, const std::string& prefix)
{
    // With an error code, a folder that cannot be opened gives an empty iteration and so -1, where
    // the plain constructor would throw inside the probe.
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(folder, ec)) {
        const std::string name = e.path().filename().string();
        // The suffix is needed as well as the prefix: SQLite's log beside a store begins with the
        // same name but ends in "-wal".
        if (name.starts_with(prefix) && name.ends_with(".store"))
            return static_cast<long long>(e.file_size(ec));
    }
    return -1;
}

// Path and state have to match in one and the same flush; a flush of the right file at another
// moment does not count.
bool synced(const std::vector<Sync>& syncs, const fs::path& path, const std::string& state)
{
    return std::any_of(syncs.begin(), syncs.end(),
                       [&](const Sync& s) { return s.path == path.string() && s.state == state; });
}

std::string describe(const std::vector<Sync>& syncs)
{
    std::string out;
    for (const Sync& s : syncs)
        out += s.path + " [" + s.state + "]\n";
    return out;
}

class StoreDurabilityTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        // The recorder sees the paths the kernel reports: no symbolic links in them.
        m_folder = fs::canonical(m_root.path().toStdString()) / "Support";
        fs::create_directories(m_folder);
    }
    QString folder() const { return QString::fromStdString(m_folder.string()); }

    QTemporaryDir m_root;
    fs::path m_folder;
};

TEST_F(StoreDurabilityTest, ARestoredStoreAndItsNameAreOnTheDiskBeforeThePointerNamesIt)
{
    const std::string previous = "Wiederhergestellt-1B4E28BA-2FA1-4D3B-A3F5-EF19B5A7633B.store";
    // The persistence is a temporary, so this store is closed again at the end of the statement,
    // before the recorder starts.
    DatabaseWorklogPersistence(QStringLiteral("KavelWorklog"), false,
                               QString::fromStdString((m_folder / previous).string()))
        .save(WorklogSnapshot());
    const fs::path pointer = m_folder / "KavelWorklog-Datenpfad.txt";
    std::ofstream(pointer, std::ios::binary) << previous;

    // At every flush: which store the pointer names. The new store stays open, as in the
    // running application.
    test::SyncRecorder::start([&] { return readText(pointer); });
    const auto persistence = DatabaseMigration::recover(test::fullSnapshot(), folder());
    const std::vector<Sync> syncs = test::SyncRecorder::stop();

    const std::string name = readText(pointer);
    ASSERT_NE(name, previous);
    const fs::path store = m_folder / name;
    // An index of -1 means that no such flush came before the pointer changed. If neither file was
    // flushed, -1 is not greater than -1 and the check below fails.
    long lastStore = -1;
    long lastLog = -1;
    long lastFolder = -1;
    bool folderAfterwards = false;
    for (std::size_t i = 0; i < syncs.size(); ++i) {
        const Sync& s = syncs[i];
        // From here on the pointer already names the new store. Such a flush comes too late for
        // the three indexes and can only show that the folder was flushed afterwards.
        if (s.state == name) {
            folderAfterwards = folderAfterwards || s.path == m_folder.string();
            continue;
        }
        if (s.path == store.string())
            lastStore = long(i);
        else if (s.path == store.string() + "-wal")
            lastLog = long(i);
        else if (s.path == m_folder.string())
            lastFolder = long(i);
    }
    // A log flushed at index 2 and the store at 4 passes; one more log flush at 5 with no store
    // flush after it fails.
    EXPECT_GT(lastStore, lastLog) << "the store file, after its log, before the pointer names it\n" << describe(syncs);
    EXPECT_GE(lastFolder, 0) << "the store's name in its folder before the pointer names it\n" << describe(syncs);
    EXPECT_TRUE(folderAfterwards) << "the folder after the pointer was renamed into place\n" << describe(syncs);
}

TEST_F(StoreDurabilityTest, AMigratedStoreIsOnTheDiskUnderItsNameWhenPrepareReturns)
{
    DatabaseWorklogPersistence(QStringLiteral("KavelWorklog"), false,
                               QDir(folder()).filePath(QStringLiteral("KavelWorklog.store")))
        .save(test::fullSnapshot());
    // The probe reports "-1" until a store with the current prefix exists, and its size in bytes
    // from then on.
    test::SyncRecorder::start([&] { return std::to_string(sizeOf(m_folder, "KavelWorklog-06")); });
    DatabaseMigration::prepare(folder());
    const std::vector<Sync> syncs = test::SyncRecorder::stop();

    const std::string complete = std::to_string(sizeOf(m_folder, "KavelWorklog-06"));
    ASSERT_NE(complete, "-1");
    // A folder flush that saw the final size came after the store had its name and its whole
    // length.
    EXPECT_TRUE(synced(syncs, m_folder, complete)) << "the folder after the current store was renamed into place\n"
                                                   << describe(syncs);
    const fs::directory_iterator copies(m_folder / "KavelWorklog-Migration");
    // A default-constructed iterator is the end, so this stops the test on an empty folder before
    // the iterator is read.
    ASSERT_NE(copies, fs::directory_iterator());
    EXPECT_TRUE(synced(syncs, copies->path(), "-1")) << "the copy before the current store exists\n" << describe(syncs);
}

} // namespace
} // namespace kavel
