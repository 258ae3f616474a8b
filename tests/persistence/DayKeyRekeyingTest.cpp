#include "persistence/DayKeyRekeying.h"

#include "persistence/BackupError.h"

#include "PersistenceTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <optional>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace test;

// The definition: the start, in the target, of the calendar day the key falls on in the source;
// none where that day has no start there.
std::optional<Date> throughCalendars(Date key, const Calendar& source, const Calendar& target)
{
    const QDate day = source.localDate(key);
    if (!day.isValid())
        return std::nullopt;
    const std::optional<Date> first = target.firstInstant(day);
    if (!first)
        return std::nullopt;
    return target.startOfDay(*first);
}

std::optional<Date> rekeyed(const DayKeyRekeying& rekey, Date key)
{
    try {
        return rekey(key);
    } catch (const BackupError&) {
        return std::nullopt;
    }
}

// Every day of eleven years, keyed at its midnight, at its noon and half a second after midnight,
// moves to the same key either way, across zones whose clocks skip or repeat midnight, change by
// half hours, cross the date line or skip a whole day. The years hold Apia's skipped day,
// Casablanca's changes around Ramadan and its move to lasting summer time, and the end of
// summer time in Brazil; each zone's calendar calls are slow enough that more years only cost.
TEST(DayKeyRekeying, EveryKeyOfALongLogMovesAsTheCalendarsMoveIt)
{
    struct Case {
        const char* source;
        const char* target;
    };
    const Case cases[] = {
        {"Europe/Berlin", "UTC"},
        {"America/Santiago", "Europe/Berlin"},   // Santiago's clocks skip midnight
        {"America/Sao_Paulo", "America/Havana"}, // both changed at midnight
        {"Europe/Berlin", "Pacific/Apia"},       // Apia skipped 2011-12-30
        {"Pacific/Apia", "Pacific/Kiritimati"},
        {"Australia/Lord_Howe", "America/St_Johns"},
        {"Africa/Casablanca", "Asia/Tehran"},
        {"Antarctica/Troll", "Asia/Kolkata"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.source) + " -> " + c.target);
        const Calendar source(zone(c.source));
        const Calendar target(zone(c.target));
        const QDate first(2010, 1, 1);
        const QDate last(2021, 1, 1);
        const DayKeyRekeying rekey(source, target, source.startOfDay(first), source.startOfDay(last));
        int checked = 0;
        int differing = 0;
        int skipped = 0;
        for (QDate day = first; day <= last; day = day.addDays(1)) {
            const Date midnight = source.startOfDay(day);
            for (const Date key : {midnight, midnight.addingSeconds(12 * 3600), midnight.addingSeconds(0.5)}) {
                const std::optional<Date> expected = throughCalendars(key, source, target);
                const std::optional<Date> actual = rekeyed(rekey, key);
                ++checked;
                skipped += !expected;
                if (actual != expected && ++differing <= 3)
                    ADD_FAILURE() << "key " << key.seconds << " on " << day.toString(Qt::ISODate).toStdString()
                                  << ": " << (actual ? actual->seconds : -1) << " instead of "
                                  << (expected ? expected->seconds : -1);
            }
        }
        EXPECT_EQ(differing, 0) << "of " << checked;
        // The day Apia skipped has no key in it.
        if (QByteArray(c.target) == "Pacific/Apia") {
            EXPECT_EQ(skipped, 3);
        }
    }
}

// Keys outside the span given, far out or not finite, still move as the calendars move them.
TEST(DayKeyRekeying, KeysOutsideTheSpanGoThroughTheCalendars)
{
    const Calendar source(zone("Europe/Berlin"));
    const Calendar target(zone("America/New_York"));
    const DayKeyRekeying rekey(source, target, source.startOfDay(QDate(2025, 1, 1)),
                               source.startOfDay(QDate(2025, 12, 31)));
    for (const Date key : {source.startOfDay(QDate(1850, 6, 1)), source.startOfDay(QDate(2400, 6, 1)),
                           source.startOfDay(QDate(2024, 3, 31)), Date::distantPast()})
        EXPECT_EQ(rekeyed(rekey, key), throughCalendars(key, source, target)) << key.seconds;
    EXPECT_THROW(rekey(Date{std::numeric_limits<double>::quiet_NaN()}), BackupError);
    EXPECT_THROW(rekey(Date{std::numeric_limits<double>::infinity()}), BackupError);
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
