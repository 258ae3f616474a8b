/*
 * Checks how AutomaticBackupSchedule::dueSlot() turns a moment, two slot times in minutes after
 * midnight and a calendar into the name of the slot that is due, or nothing. Of the slots whose
 * minute has been reached, the later one wins, and the evening slot wins a tie.
 */
#include "persistence/AutomaticBackupSchedule.h"

#include "PersistenceTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace test;

TEST(AutomaticBackupSchedule, TheLatestSlotNotAfterNowIsDue)
{
    struct Case {
        int hour;
        int minute;
        std::int64_t morning;
        std::int64_t evening;
        const char* expected; // nullptr: nothing due
    };
    // Times outside 0 to 1439 are clamped before they are compared. The order of the two times is
    // not assumed: with morning 1200 and evening 480, the evening slot is due from 8:00 and the
    // morning slot from 20:00.
    const Case cases[] = {
        {7, 59, 480, 1080, nullptr},
        {8, 0, 480, 1080, "Morgen"},
        {17, 59, 480, 1080, "Morgen"},
        {18, 0, 480, 1080, "Abend"},
        {23, 59, 480, 1080, "Abend"},
        {0, 0, 480, 1080, nullptr},
        {0, 0, -30, 1080, "Morgen"},      // clamped to 0: due from midnight
        {23, 58, 480, 1500, "Morgen"},    // clamped to 1439: only the last minute of the day
        {23, 59, 480, 1500, "Abend"},
        {9, 59, 600, 600, nullptr},
        {10, 0, 600, 600, "Abend"},       // equal times: the evening slot
        {7, 59, 1200, 480, nullptr},      // reversed times
        {8, 0, 1200, 480, "Abend"},
        {19, 59, 1200, 480, "Abend"},
        {20, 0, 1200, 480, "Morgen"},
        {12, 0, -100, -5, "Abend"},       // both clamped to 0
    };
    const Calendar calendar(zone("Europe/Berlin"));
    for (const Case& c : cases) {
        // Thirty seconds past the minute shows that seconds are ignored: 7:59:30 is still minute
        // 479 and so before 480.
        const auto due = AutomaticBackupSchedule::dueSlot(wallClock("Europe/Berlin", 2025, 6, 2, c.hour, c.minute)
                                                              .addingSeconds(30),
                                                          c.morning, c.evening, calendar);
        const std::optional<QString> expected =
            c.expected ? std::optional(QString::fromLatin1(c.expected)) : std::nullopt;
        EXPECT_EQ(due, expected) << c.hour << ":" << c.minute << " morning " << c.morning << " evening " << c.evening;
    }
}

TEST(AutomaticBackupSchedule, TheMinuteIsReadInTheCalendarsZone)
{
    // The slots are 540 (9:00) and 780 (13:00). The one moment is minute 840 in Berlin, 480 in New
    // York and 720 in UTC, which gives evening, nothing and morning.
    const Date now = wallClock("UTC", 2025, 6, 2, 12, 0); // 14:00 in Berlin, 08:00 in New York
    EXPECT_EQ(AutomaticBackupSchedule::dueSlot(now, 540, 780, Calendar(zone("Europe/Berlin"))), QStringLiteral("Abend"));
    EXPECT_EQ(AutomaticBackupSchedule::dueSlot(now, 540, 780, Calendar(zone("America/New_York"))), std::nullopt);
    EXPECT_EQ(AutomaticBackupSchedule::dueSlot(now, 540, 780, Calendar(zone("UTC"))), QStringLiteral("Morgen"));
}

} // namespace
} // namespace kavel
