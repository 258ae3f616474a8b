#include "persistence/WorklogPersistence.h"

#include "persistence/BackupError.h"

#include "PersistenceTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace test;

TEST(MemoryWorklogPersistence, HoldsExactlyTheLastSavedSnapshot)
{
    MemoryWorklogPersistence empty;
    EXPECT_FALSE(empty.load());
    const WorklogSnapshot first = fullSnapshot();
    empty.save(first);
    EXPECT_EQ(empty.load(), first);
    WorklogSnapshot second;
    second.coreStartMinute = 300;
    empty.save(second);
    EXPECT_EQ(empty.load(), second);

    MemoryWorklogPersistence seeded(first);
    EXPECT_EQ(seeded.load(), first);
}

TEST(UnavailableWorklogPersistence, FailsEveryCallWithTheTextOfItsError)
{
    const QString reason = describe(BackupError::invalid());
    // With an empty reason the comparisons below could pass without any text reaching the user.
    ASSERT_FALSE(reason.isEmpty());
    UnavailableWorklogPersistence unavailable(reason);
    // Repeating the calls shows that an earlier failure does not change how a later call behaves.
    for (int round = 0; round < 3; ++round) {
        try {
            unavailable.save(fullSnapshot());
            ADD_FAILURE() << "save succeeded";
        } catch (const PersistenceFailure& e) {
            EXPECT_EQ(e, PersistenceFailure::unavailable(reason));
            EXPECT_EQ(e.description(), reason);
            EXPECT_EQ(describe(e), reason);
        }
        try {
            (void)unavailable.load();
            ADD_FAILURE() << "load succeeded";
        } catch (const PersistenceFailure& e) {
            EXPECT_EQ(e.description(), reason);
        }
    }
}

} // namespace
} // namespace kavel
