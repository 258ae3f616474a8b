#include "statistics/engine/StatisticsController.h"

#include "statistics/engine/StatisticsEngine.h"

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

namespace kavel {

namespace {

StatisticsResult calculateOnGlobalPool(const StatisticsSnapshot& snapshot, const StatisticsQuery& query,
                                       const CancellationToken& cancellation)
{
    return StatisticsEngine::calculate(snapshot, query, {cancellation, QThreadPool::globalInstance()});
}

} // namespace

StatisticsController::StatisticsController(DelayedCallScheduler schedule, Calculation calculation, QObject* parent)
    : QObject(parent),
      m_schedule(std::move(schedule)),
      m_calculation(calculation ? std::move(calculation) : Calculation(calculateOnGlobalPool)),
      // A child: a controller released meanwhile takes the pending answer with it. (A continuation
      // with this controller as its context would assert when the controller goes first.)
      m_watcher(new QFutureWatcher<std::shared_ptr<const StatisticsResult>>(this))
{
    connect(m_watcher, &QFutureWatcherBase::finished, this, &StatisticsController::finished);
}

StatisticsController::~StatisticsController()
{
    if (m_running)
        m_running->cancel();
}

void StatisticsController::update(StatisticsSnapshot snapshot, StatisticsQuery query)
{
    m_wait.reset();
    if (m_running)
        m_running->cancel();
    const std::uint64_t generation = ++m_generation;
    setCalculating(true);
    m_wait = m_schedule(debounce, [this, generation, snapshot = std::move(snapshot), query = std::move(query)]() mutable {
        start(generation, std::move(snapshot), std::move(query));
    });
}

void StatisticsController::start(std::uint64_t generation, StatisticsSnapshot snapshot, StatisticsQuery query)
{
    const CancellationToken cancellation;
    m_running = cancellation;
    m_runningGeneration = generation;
    // Value copies only: the worker shares nothing with this thread but the token.
    m_watcher->setFuture(QtConcurrent::run(
        QThreadPool::globalInstance(),
        [calculation = m_calculation, snapshot = std::move(snapshot), query = std::move(query), cancellation] {
            return std::make_shared<const StatisticsResult>(calculation(snapshot, query, cancellation));
        }));
}

void StatisticsController::finished()
{
    const QFuture<std::shared_ptr<const StatisticsResult>> future = m_watcher->future();
    // A superseded or cancelled calculation's result is partial or stale and never shown.
    if (!m_running || m_running->isCancelled() || m_runningGeneration != m_generation || future.resultCount() == 0)
        return;
    m_running.reset();
    m_result = future.result();
    setCalculating(false);
    Q_EMIT resultChanged();
}

void StatisticsController::setCalculating(bool calculating)
{
    if (m_calculating == calculating)
        return;
    m_calculating = calculating;
    Q_EMIT calculatingChanged(calculating);
}

} // namespace kavel
