// The days of a long stored log that a staged load leaves for later: read on another thread while
// the window comes up, taken in when they arrive or as soon as something needs them.
#include "store/WorklogStoreBanners.h"
#include "store/WorklogStorePrivate.h"

#include "foundation/core/FreedMemory.h"
#include "persistence/WorklogPersistence.h"
#include "store/WorklogStoreSavingState.h"

#include <QFuture>
#include <QFutureWatcher>
#include <QPromise>
#include <QThreadPool>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <stdexcept>

namespace kavel {

namespace {

// Reads once, on whichever thread comes first; the others wait for that reading.
class DeferredRead {
public:
    struct Days {
        WorklogDays stored; // keyed as stored
        WorklogDays local;  // re-keyed like the rest of the store's days
        std::set<Date> liveCalendarDates; // among the local ones
        std::exception_ptr error;
    };

    explicit DeferredRead(std::function<Days()> read) : m_read(std::move(read)) {}

    void run()
    {
        {
            const std::lock_guard lock(m_mutex);
            if (m_started)
                return;
            m_started = true;
        }
        Days days = m_read();
        const std::lock_guard lock(m_mutex);
        m_days = std::move(days);
        m_finished = true;
        m_read = nullptr;
        m_done.notify_all();
    }

    Days take()
    {
        run();
        std::unique_lock lock(m_mutex);
        m_done.wait(lock, [this] { return m_finished; });
        return std::move(m_days);
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_started = false;
    bool m_finished = false;
    std::function<Days()> m_read;
    Days m_days;
};

} // namespace

struct WorklogStorePrivate::DeferredDays {
    // Every day from firstKey up to endKey is complete in m_days.
    Date firstKey;
    Date endKey;
    std::shared_ptr<DeferredRead> read;
    // The log as loaded, before anything was entered: what a retry after a failed read compares with.
    WorklogSnapshot loaded;
};

void WorklogStorePrivate::startDeferredDays(StagedSnapshot staged, std::map<Date, Date> localKeys,
                                            std::optional<WorklogSnapshot> keyedFrom, Date firstKey, Date endKey)
{
    std::map<Date, Date> laterKeys;
    for (const Date key : staged.laterDayKeys)
        laterKeys.emplace(key, localKeys.at(key));
    // The days the load was not asked about are moved here, on the reading thread, as the load
    // moves the others; the stored settings say from which zone.
    auto read =
        std::make_shared<DeferredRead>([readLater = std::move(staged.readLater), laterKeys = std::move(laterKeys),
                                        settings = std::move(keyedFrom), calendar = m_calendar]() mutable {
            DeferredRead::Days days;
            try {
                days.stored = readLater();
                if (settings) {
                    std::vector<Date> unknown;
                    for (const auto& [key, blocks] : days.stored) {
                        if (!laterKeys.contains(key))
                            unknown.push_back(key);
                    }
                    laterKeys.merge(settings->localDayKeys(unknown, calendar));
                }
                // As localizedDays moves them: in key order onto their local day, then in block order.
                for (const auto& [key, blocks] : days.stored) {
                    std::vector<TimeBlock>& list = days.local[laterKeys.at(key)];
                    list.insert(list.end(), blocks.begin(), blocks.end());
                }
                for (auto& [key, list] : days.local) {
                    sortInBlockOrder(list);
                    if (std::any_of(list.begin(), list.end(), [](const TimeBlock& b) {
                            return b.sourceCalendarIdentifier && b.sourceEventIdentifier;
                        }))
                        days.liveCalendarDates.insert(key);
                }
            } catch (const std::exception&) {
                days.error = std::current_exception();
            } catch (...) {
                days.error = std::make_exception_ptr(std::runtime_error("The stored days could not be read."));
            }
            return days;
        });
    // Taken before m_deferredDays is set, so it holds only the days loaded first.
    m_deferredDays = std::make_shared<DeferredDays>(DeferredDays{firstKey, endKey, read, snapshot()});

    // The store takes the days in on its own thread once they are read. The watcher goes with the
    // store, so a store gone by then hears nothing; a job dropped unrun cancels the promise, and
    // the days are then read where they are needed.
    auto promise = std::make_shared<QPromise<void>>();
    auto* watcher = new QFutureWatcher<void>(object());
    QObject::connect(watcher, &QFutureWatcherBase::finished, object(), [this, watcher] {
        if (!watcher->isCanceled()) {
            takeDeferredDays();
            // The read's copies of the days are gone by now, and a moment later what the views
            // built from the whole log and dropped again: the allocator gives those pages back.
            m_returnFreedMemory = m_environment.scheduleDelayedCall(freedMemoryDelay, [] { returnFreedMemory(); });
        }
        watcher->deleteLater();
    });
    watcher->setFuture(promise->future());
    auto job = [read, promise] {
        promise->start();
        read->run();
        promise->finish();
    };
    if (m_environment.runInBackground)
        m_environment.runInBackground(std::move(job));
    else
        QThreadPool::globalInstance()->start(std::move(job));
}

void WorklogStorePrivate::awaitDeferredDays() const
{
    if (m_deferredDays)
        const_cast<WorklogStorePrivate*>(this)->takeDeferredDays();
}

bool WorklogStorePrivate::loadedFirst(Date dayKey) const
{
    return m_deferredDays && !(dayKey < m_deferredDays->firstKey) && dayKey < m_deferredDays->endKey;
}

void WorklogStorePrivate::awaitDeferredDay(Date dayKey) const
{
    if (m_deferredDays && !loadedFirst(dayKey))
        const_cast<WorklogStorePrivate*>(this)->takeDeferredDays();
}

void WorklogStorePrivate::takeDeferredDays()
{
    const std::shared_ptr<DeferredDays> deferred = std::exchange(m_deferredDays, nullptr);
    if (!deferred)
        return;
    DeferredRead::Days days = deferred->read->take();
    if (days.error) {
        failDeferredDays(days.error, std::move(deferred->loaded));
        return;
    }
    // Nothing has touched these days yet: they only join the ones loaded first.
    m_days.joinLater(std::move(days.local), std::move(days.stored));
    m_liveCalendarDates.merge(days.liveCalendarDates);
}

void WorklogStorePrivate::failDeferredDays(const std::exception_ptr& error, WorklogSnapshot loaded)
{
    QString message;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        message = persistenceFailureMessage(e);
    }
    // As after a failed load, but the days already shown stay: nothing may be written over the
    // stored log, and only a retry with nothing entered since the load reads all of it again.
    m_saving->persistenceWritable = false;
    m_saving->initialLoadFailed = true;
    m_banners->keepPersistenceError(message);
    m_saving->failedLoadBaseline = std::move(loaded);
    // This may run in the middle of a read; observers hear of it on the next turn.
    QMetaObject::invokeMethod(
        object(),
        [this] {
            for (const Property p : {Property::persistenceWritable, Property::initialLoadFailed,
                                     Property::persistenceErrorMessage, Property::failedLoadBaseline})
                notify(p);
        },
        Qt::QueuedConnection);
}

} // namespace kavel
