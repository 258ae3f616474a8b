#pragma once

#include "calendar/model/DelayedCall.h"
#include "foundation/core/CancellationToken.h"
#include "statistics/engine/StatisticsResult.h"
#include "statistics/engine/StatisticsSnapshot.h"
#include "statistics/model/StatisticsQuery.h"

#include <QFutureWatcher>
#include <QObject>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace kavel {

// Keeps the statistics result of one window current without blocking it: requests wait until
// they pause for 180 ms, the calculation runs on Qt's thread pool, and only the newest request's
// result is published; an older one is cancelled and dropped. Lives on the GUI thread and knows
// nothing of the store, only the snapshots it is given.
class StatisticsController final : public QObject {
    Q_OBJECT
public:
    // Runs on a pool thread with copies of the request; returns early once the token is cancelled.
    using Calculation =
        std::function<StatisticsResult(const StatisticsSnapshot&, const StatisticsQuery&, const CancellationToken&)>;

    static constexpr std::chrono::milliseconds debounce{180};

    // Without a calculation, the engine's over Qt's global thread pool.
    explicit StatisticsController(DelayedCallScheduler schedule, Calculation calculation = {},
                                  QObject* parent = nullptr);
    // A calculation still running is cancelled and its result never arrives.
    ~StatisticsController() override;

    // The last published result; none until the first calculation finishes.
    const std::shared_ptr<const StatisticsResult>& result() const { return m_result; }
    // From a request until the newest request's result is published.
    bool calculating() const { return m_calculating; }

    // Replaces any pending or running request; returns at once.
    void update(StatisticsSnapshot snapshot, StatisticsQuery query);

Q_SIGNALS:
    // At every publication, also of a result equal to the last one.
    void resultChanged();
    void calculatingChanged(bool calculating);

private:
    void start(std::uint64_t generation, StatisticsSnapshot snapshot, StatisticsQuery query);
    void finished();
    void setCalculating(bool calculating);

    DelayedCallScheduler m_schedule;
    Calculation m_calculation;
    std::shared_ptr<const StatisticsResult> m_result;
    bool m_calculating = false;
    // Requests made so far; the newest one's number.
    std::uint64_t m_generation = 0;
    std::unique_ptr<DelayedCall> m_wait;
    std::optional<CancellationToken> m_running;
    std::uint64_t m_runningGeneration = 0;
    QFutureWatcher<std::shared_ptr<const StatisticsResult>>* m_watcher;
};

} // namespace kavel
