// A log kept in the machine's own zone, under every name the system may give that zone: saved,
// backed up, loaded by the next start and restored from its backup.
#include "store/WorklogStore.h"
#include "store/WorklogStoreBackups.h"
#include "store/WorklogStoreBanners.h"
#include "store/WorklogStoreSaving.h"
#include "store/WorklogStoreStorage.h"

#include "StoreTestSupport.h"

#include "persistence/DatabaseWorklogPersistence.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace test;

std::unique_ptr<WorklogStore> storeOn(const QString& file, const std::shared_ptr<BackupService>& backups,
                                      StoreFixture& f)
{
    // The store takes the system zone, as the application does.
    auto persistence = std::make_shared<DatabaseWorklogPersistence>(QStringLiteral("KavelWorklog"), false, file);
    f.systemCalendar = Calendar(QTimeZone::systemTimeZone());
    return std::make_unique<WorklogStore>(f.clock, f.systemCalendar, f.calendarService, persistence,
                                          WorklogInitialContent::empty, false, true, backups, &f.defaults,
                                          f.environment());
}

TEST(WorklogStoreSystemZone, ALogSavedUnderTheSystemZonesOwnNameLoadsAndRestoresAgain)
{
    // Etc/UTC is the zone of many servers and containers; the others are old names that the
    // system still reports when TZ or /etc/localtime uses them.
    for (const char* id : {"Etc/UTC", "Asia/Calcutta", "Europe/Kiev"}) {
        SCOPED_TRACE(id);
        const ScopedSystemZone systemZone(id);
        if (QTimeZone::systemTimeZone().id() != QByteArray(id))
            GTEST_SKIP() << "the system zone does not follow TZ here";
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString file = dir.filePath(QStringLiteral("log.store"));
        auto backups = std::make_shared<BackupService>(dir.filePath(QStringLiteral("backups")));

        StoreFixture f;
        f.clock = at(today, 10, 0, 0, QTimeZone::systemTimeZone());
        auto first = storeOn(file, backups, f);
        const Date day = first->calendar().startOfDay(today);
        editDay(*first, day, [](auto& blocks) { blocks.push_back(block(1, 540, 600)); });
        storeSaving(*first).flushPersistence();
        // The second save backs up the first one.
        editDay(*first, day, [](auto& blocks) { blocks.push_back(block(2, 600, 660)); });
        storeSaving(*first).flushPersistence();
        ASSERT_EQ(storeBanners(*first).persistenceErrorMessage(), std::nullopt);

        // The next start.
        StoreFixture g;
        g.clock = f.clock;
        auto next = storeOn(file, backups, g);
        EXPECT_TRUE(storeStorage(*next).loadedExistingData());
        EXPECT_EQ(storeBanners(*next).persistenceErrorMessage(), std::nullopt);
        EXPECT_TRUE(WorklogStoreProbe::persistenceWritable(*next));
        EXPECT_EQ(next->allDays(), first->allDays());

        EXPECT_EQ(storeBanners(*first).backupWarning(), std::nullopt);
        const QStringList files = backups->available();
        ASSERT_EQ(files.size(), 1);
        const BackupDocument backup = BackupService::read(files.front());
        EXPECT_EQ(backup.snapshot.dayTimeZoneIdentifier, QString::fromLatin1(id));
        storeBackups(*next).restore(backup);
        ASSERT_EQ(next->allDays().size(), 1u);
        EXPECT_EQ(next->allDays().begin()->first, day);
        EXPECT_EQ(next->allDays().begin()->second, (std::vector<TimeBlock>{block(1, 540, 600)}));
    }
}

} // namespace
} // namespace kavel
