#pragma once

// Hand-written stand-ins for what the calendar service talks to: the calendar store, the worker
// that lists calendars and the timer of the access watchdog. Everything runs when the test says.
#include "calendar/model/CalendarEventStore.h"
#include "calendar/model/CalendarOption.h"
#include "calendar/model/DelayedCall.h"

#include <QFuture>
#include <QPromise>

#include <algorithm>
#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace kavel::test {

// The calendars, events and answers of a calendar store, shared by the store the service holds
// and every fresh store made from it, like the data behind a real store.
struct CalendarStoreData {
    std::mutex mutex;
    CalendarAccessState access = CalendarAccessState::fullAccess;
    std::vector<CalendarStoreCalendar> calendars;
    std::map<QString, std::vector<CalendarStoreEvent>> eventsByCalendar;
    int authorizationReads = 0;
    int resets = 0;
    int listings = 0;
    int freshStores = 0;
    std::vector<std::pair<Date, Date>> eventRanges;
    std::vector<CalendarEventStore::AccessAnswer> pendingAnswers;
    // Event reads fail, as on an I/O error or an index not built yet.
    bool failsReads = false;
    // Runs at the start of every listing, on the listing's thread, outside the lock.
    std::function<void()> onListing;
};

class FakeCalendarEventStore final : public CalendarEventStore {
public:
    explicit FakeCalendarEventStore(std::shared_ptr<CalendarStoreData> data = std::make_shared<CalendarStoreData>())
        : m_data(std::move(data))
    {
    }

    CalendarStoreData& data() { return *m_data; }

    CalendarAccessState authorizationStatus() const override
    {
        std::lock_guard lock(m_data->mutex);
        ++m_data->authorizationReads;
        return m_data->access;
    }
    void requestFullAccess(AccessAnswer answer) override
    {
        std::lock_guard lock(m_data->mutex);
        m_data->pendingAnswers.push_back(std::move(answer));
    }
    std::vector<CalendarStoreCalendar> calendars() const override
    {
        if (m_data->onListing)
            m_data->onListing();
        std::lock_guard lock(m_data->mutex);
        ++m_data->listings;
        return m_data->calendars;
    }
    bool containsCalendar(const QString& identifier) const override
    {
        std::lock_guard lock(m_data->mutex);
        return std::any_of(m_data->calendars.begin(), m_data->calendars.end(),
                           [&](const CalendarStoreCalendar& c) { return c.identifier == identifier; });
    }
    std::optional<std::vector<CalendarStoreEvent>> events(Date start, Date end, const QString& calendarIdentifier,
                                                          const Calendar&) const override
    {
        std::lock_guard lock(m_data->mutex);
        m_data->eventRanges.emplace_back(start, end);
        if (m_data->failsReads)
            return std::nullopt;
        const auto it = m_data->eventsByCalendar.find(calendarIdentifier);
        return it == m_data->eventsByCalendar.end() ? std::vector<CalendarStoreEvent>{} : it->second;
    }
    void reset() override
    {
        std::lock_guard lock(m_data->mutex);
        ++m_data->resets;
    }
    std::unique_ptr<CalendarEventStore> makeStore() const override
    {
        {
            std::lock_guard lock(m_data->mutex);
            ++m_data->freshStores;
        }
        return std::make_unique<FakeCalendarEventStore>(m_data);
    }
    void setChangeHandler(std::function<void()> handler) override { m_changeHandler = std::move(handler); }
    bool hasChangeHandler() const { return bool(m_changeHandler); }
    // The calendars or events changed, as the store would tell.
    void announceChange()
    {
        if (m_changeHandler)
            m_changeHandler();
    }

    // Answers the oldest open access request.
    void answer(bool granted, std::optional<QString> error = std::nullopt)
    {
        AccessAnswer a;
        {
            std::lock_guard lock(m_data->mutex);
            a = std::move(m_data->pendingAnswers.front());
            m_data->pendingAnswers.erase(m_data->pendingAnswers.begin());
        }
        a(granted, std::move(error));
    }

private:
    std::shared_ptr<CalendarStoreData> m_data;
    std::function<void()> m_changeHandler;
};

// Listings wait here until the test runs or drops them.
class ManualListingRunner {
public:
    using Listing = std::function<std::vector<CalendarOption>()>;

    std::function<QFuture<std::vector<CalendarOption>>(Listing)> runner()
    {
        return [this](Listing listing) {
            auto promise = std::make_shared<QPromise<std::vector<CalendarOption>>>();
            promise->start();
            m_jobs.push_back({std::move(listing), promise});
            return promise->future();
        };
    }

    std::size_t waiting() const { return m_jobs.size(); }
    void runNext()
    {
        Job job = std::move(m_jobs.front());
        m_jobs.pop_front();
        job.promise->addResult(job.listing());
        job.promise->finish();
    }
    // The worker went away without a result.
    void dropNext() { m_jobs.pop_front(); }

private:
    struct Job {
        Listing listing;
        std::shared_ptr<QPromise<std::vector<CalendarOption>>> promise;
    };
    std::deque<Job> m_jobs;
};

// Delayed calls that fire only when the test fires them.
class ManualDelayedCalls {
public:
    DelayedCallScheduler scheduler()
    {
        return [this](std::chrono::milliseconds delay, std::function<void()> action) -> std::unique_ptr<DelayedCall> {
            auto call = std::make_shared<Planned>(Planned{delay, std::move(action), true});
            m_planned.push_back(call);
            return std::make_unique<Handle>(call);
        };
    }

    std::size_t count() const { return m_planned.size(); }
    std::chrono::milliseconds delay(std::size_t i) const { return m_planned.at(i)->delay; }
    bool isPending(std::size_t i) const { return m_planned.at(i)->pending; }
    // Runs the call as a timer would: only while its handle is alive. A call that releases its
    // own handle destroys the running action, which the sanitizer catches if the call still
    // reads its captures afterwards.
    void fire(std::size_t i)
    {
        const auto& call = m_planned.at(i);
        if (call->pending)
            call->action();
    }

private:
    struct Planned {
        std::chrono::milliseconds delay;
        std::function<void()> action;
        bool pending;
    };
    class Handle final : public DelayedCall {
    public:
        explicit Handle(std::shared_ptr<Planned> call) : m_call(std::move(call)) {}
        // Like a real timer, a released handle lets go of its action.
        ~Handle() override
        {
            m_call->pending = false;
            m_call->action = nullptr;
        }

    private:
        std::shared_ptr<Planned> m_call;
    };
    std::vector<std::shared_ptr<Planned>> m_planned;
};

} // namespace kavel::test
