// The update counters over an uptime and an activity the test sets: what a start reads from the
// stored record, what intervals count, sleep and activation, and the eleven feed rows.
#include "distribution/VantelStatistics.h"

#include "distribution/AppTelemetry.h"
#include "foundation/core/UuidText.h"
#include "foundation/l10n/Defaults.h"
#include "support/TestSupport.h"
#include "support/WidgetLookup.h"
#include "ui/appearance/SystemEvents.h"
#include "ui/support/AppearanceFakes.h"

#include <QGuiApplication>
#include <QVariantMap>

#include <cmath>
#include <limits>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

// A stored record written as the test's rows read.
QVariantMap rec(std::initializer_list<std::pair<const char*, QVariant>> entries)
{
    QVariantMap record;
    for (const auto& [key, value] : entries)
        record.insert(QString::fromLatin1(key), value);
    return record;
}

class VantelStatisticsTest : public ::testing::Test {
protected:
    std::unique_ptr<VantelStatistics> start(bool observe = false)
    {
        return std::make_unique<VantelStatistics>(defaults, now, [this] { return uptime; }, [this] { return active; },
                                                  observe, VantelStatisticsLifecycle{&events, &timers, [this] { return now; }});
    }
    void storeRecord(const QVariantMap& record) { defaults.setValue(VantelStatistics::recordKey, record); }
    QVariantMap record() const { return defaults.dictionaryValue(VantelStatistics::recordKey).value_or(QVariantMap()); }

    MemoryDefaults defaults;
    Date now = Date::fromUnixSeconds(1'700'000'000.75);
    double uptime = 5000;
    bool active = true;
    SystemEvents events;
    test::FakeTimers timers;
};

TEST_F(VantelStatisticsTest, AFirstStartCountsOneLaunchFromNowAndStoresAtOnce)
{
    auto statistics = start();
    EXPECT_EQ(statistics->runtimeSeconds(), 0);
    EXPECT_EQ(statistics->activeSeconds(), 0);
    EXPECT_EQ(statistics->launchCount(), 1);
    EXPECT_EQ(statistics->startedAt(), 1'700'000'000);
    const QVariantMap stored = record();
    EXPECT_EQ(stored.size(), 4);
    EXPECT_EQ(stored.value(QStringLiteral("launchCount")).typeId(), QMetaType::LongLong);
    EXPECT_EQ(stored.value(QStringLiteral("launchCount")).toLongLong(), 1);
    EXPECT_EQ(stored.value(QStringLiteral("startedAt")).toLongLong(), 1'700'000'000);
    EXPECT_EQ(stored.value(QStringLiteral("runtimeSeconds")).typeId(), QMetaType::Double);
    EXPECT_EQ(defaults.stringValue(AppTelemetry::installationIDKey), uuidText(statistics->installationID()));
}

TEST_F(VantelStatisticsTest, AStartReadsTheStoredRecordWithinItsLimits)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* name;
        QVariantMap stored;
        double runtime;
        double activeTime;
        std::int64_t launches;
    } rows[] = {
        {"ordinary", rec({{"runtimeSeconds", 100.5}, {"activeSeconds", 40.0}, {"launchCount", qlonglong(3)}}), 100.5, 40, 4},
        {"negative runtime", rec({{"runtimeSeconds", -5.0}, {"activeSeconds", 0.0}}), 0, 0, 1},
        {"not a number", rec({{"runtimeSeconds", nan}}), 0, 0, 1},
        {"over a century", rec({{"runtimeSeconds", 4'000'000'000.0}}), 3'155'760'000.0, 0, 1},
        {"active above runtime", rec({{"runtimeSeconds", 10.0}, {"activeSeconds", 50.0}}), 10, 10, 1},
        {"launches at the top", rec({{"launchCount", qlonglong(999'999'999)}}), 0, 0, 1'000'000'000},
        {"launches beyond it", rec({{"launchCount", qlonglong(5'000'000'000)}}), 0, 0, 1'000'000'000},
        {"negative launches", rec({{"launchCount", qlonglong(-2)}}), 0, 0, 1},
        {"launches as text", rec({{"launchCount", QStringLiteral("7")}}), 0, 0, 1},
        {"seconds as text", rec({{"runtimeSeconds", QStringLiteral("70")}}), 0, 0, 1},
    };
    for (const auto& row : rows) {
        defaults.remove(VantelStatistics::recordKey);
        storeRecord(row.stored);
        auto statistics = start();
        EXPECT_EQ(statistics->runtimeSeconds(), row.runtime) << row.name;
        EXPECT_EQ(statistics->activeSeconds(), row.activeTime) << row.name;
        EXPECT_EQ(statistics->launchCount(), row.launches) << row.name;
    }
}

TEST_F(VantelStatisticsTest, TheStartTimeAndTheIdentifierOutliveTheProcessAndABadIdentifierIsReplaced)
{
    storeRecord(rec({{"startedAt", qlonglong(1234)}}));
    const QUuid kept = QUuid::createUuid();
    defaults.setString(AppTelemetry::installationIDKey, uuidText(kept));
    EXPECT_EQ(start()->startedAt(), 1234);
    EXPECT_EQ(start()->installationID(), kept);
    defaults.setString(AppTelemetry::installationIDKey, QStringLiteral("not-a-uuid"));
    auto replaced = start();
    EXPECT_NE(replaced->installationID(), kept);
    EXPECT_EQ(defaults.stringValue(AppTelemetry::installationIDKey), uuidText(replaced->installationID()));
}

TEST_F(VantelStatisticsTest, IntervalsCountAsRunningTimeAndWhileActiveAsActiveTime)
{
    auto statistics = start();
    uptime += 15;
    statistics->checkpoint();
    EXPECT_EQ(statistics->runtimeSeconds(), 15);
    EXPECT_EQ(statistics->sessionSeconds(), 15);
    EXPECT_EQ(statistics->activeSeconds(), 15);
    active = false;
    uptime += 15;
    statistics->checkpoint(); // the interval began active: counted so
    uptime += 15;
    statistics->checkpoint();
    EXPECT_EQ(statistics->runtimeSeconds(), 45);
    EXPECT_EQ(statistics->activeSeconds(), 30);
    EXPECT_EQ(record().value(QStringLiteral("runtimeSeconds")).toDouble(), 45);

    uptime += 61; // a stalled main thread or a missed timer
    statistics->checkpoint();
    uptime -= 10; // a clock running backwards
    statistics->checkpoint();
    EXPECT_EQ(statistics->runtimeSeconds(), 45);
    uptime += 60;
    statistics->checkpoint();
    EXPECT_EQ(statistics->runtimeSeconds(), 105) << "a normal interval counts again";
}

TEST_F(VantelStatisticsTest, TheObservedLifecycleTakesItsCheckpointsAndSkipsTheTimeAsleep)
{
    auto statistics = start(true);
    ASSERT_EQ(timers.aliveCount(), 1);
    EXPECT_EQ(timers.last()->interval, 15);
    uptime += 10;
    timers.last()->action();
    EXPECT_EQ(statistics->runtimeSeconds(), 10);

    uptime += 5;
    Q_EMIT events.willSleep();
    EXPECT_EQ(statistics->runtimeSeconds(), 15) << "the time up to the sleep counts";
    uptime += 20; // whatever the clock does while suspended counts nothing
    Q_EMIT events.wokeFromSleep();
    EXPECT_EQ(statistics->runtimeSeconds(), 15);
    uptime += 15;
    timers.last()->action();
    EXPECT_EQ(statistics->runtimeSeconds(), 30);

    // Resigning counts the interval as active (its start's state), then active time stops.
    uptime += 10;
    active = false;
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_EQ(statistics->activeSeconds(), 40);
    uptime += 10;
    timers.last()->action();
    EXPECT_EQ(statistics->activeSeconds(), 40);
    EXPECT_EQ(statistics->runtimeSeconds(), 50);
    uptime += 10;
    active = true;
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_EQ(statistics->activeSeconds(), 40) << "the interval before becoming active was inactive";
    uptime += 10;
    timers.last()->action();
    EXPECT_EQ(statistics->activeSeconds(), 50);

    statistics.reset();
    EXPECT_EQ(timers.aliveCount(), 0) << "the timer goes with the counters";
}

TEST_F(VantelStatisticsTest, TheFeedRowsAreElevenInOrderWithANewRequestEachCall)
{
    const test::ScopedLanguage english{AppLanguage::en};
    storeRecord(rec({{"runtimeSeconds", 99.9}, {"activeSeconds", 12.4}, {"launchCount", qlonglong(8)}, {"startedAt", qlonglong(77)}}));
    auto statistics = start();
    uptime += 5.7;
    const auto first = statistics->parameters(QStringLiteral("0.2.0"), QString());
    const auto second = statistics->parameters(QStringLiteral("0.2.0"), QString());
    const char* keys[] = {"kavel_schema", "kavel_request_id", "kavel_installation_id", "kavel_run_id", "kavel_version",
                              "kavel_build", "kavel_runtime_seconds", "kavel_active_seconds", "kavel_session_seconds",
                              "kavel_launch_count", "kavel_started_at"};
    ASSERT_EQ(first.size(), 11u);
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].key, QString::fromLatin1(keys[i]));
        EXPECT_EQ(first[i].displayValue, first[i].value) << first[i].key.toStdString();
    }
    EXPECT_EQ(first[0].value, u"1");
    EXPECT_NE(first[1].value, second[1].value);
    EXPECT_EQ(first[2].value, second[2].value);
    EXPECT_EQ(first[2].value, uuidText(statistics->installationID()));
    EXPECT_EQ(first[3].value, second[3].value);
    EXPECT_EQ(first[4].value, u"0.2.0");
    EXPECT_EQ(first[5].value, QString()) << "an empty build passes as empty";
    EXPECT_EQ(first[6].value, u"105") << "the checkpoint comes first; whole seconds, truncated";
    EXPECT_EQ(first[7].value, u"18");
    EXPECT_EQ(first[8].value, u"5");
    EXPECT_EQ(first[9].value, u"9");
    EXPECT_EQ(first[10].value, u"77");
    EXPECT_EQ(first[9].displayKey, u"App starts");

    const test::ScopedLanguage german{AppLanguage::de};
    const auto third = statistics->parameters(QStringLiteral("0.2.0"), QString());
    EXPECT_EQ(third[9].displayKey, test::rendered(u"App starts"));
    EXPECT_NE(third[9].displayKey, first[9].displayKey) << "the display keys follow the language of the moment";
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
