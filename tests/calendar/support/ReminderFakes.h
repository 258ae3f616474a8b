/*
 * Keeps each callback it is handed instead of running it, so nothing answers inside the call that
 * asked. Deliveries wait in a queue that is emptied from the front, while permission callbacks
 * stay in their list even after a test has called them. The presenter holds one decision and its
 * three callbacks, which the next show() replaces.
 */
#pragma once

// The reminder service's two outlets, recording what they were asked; the delivery answers
// when the test says.
#include "calendar/reminders/ReminderDelivering.h"
#include "calendar/reminders/ReminderPresenting.h"

#include <functional>
#include <optional>
#include <vector>

namespace kavel::test {

class FakeDelivery final : public ReminderDelivering {
public:
    void requestPermission(std::function<void(bool)> answer) override { permissions.push_back(std::move(answer)); }
    void deliver(std::function<void(bool)> done) override { deliveries.push_back(std::move(done)); }
    void clear() override { ++clears; }

    // Answers the oldest open delivery.
    void finishDelivery(bool delivered)
    {
        // Needs an open delivery. The callback leaves the queue before it runs, so one that asks
        // for another delivery at once appends to a list already in order.
        auto done = std::move(deliveries.front());
        deliveries.erase(deliveries.begin());
        ++finished;
        done(delivered);
    }

    std::vector<std::function<void(bool)>> permissions;
    std::vector<std::function<void(bool)>> deliveries;
    int finished = 0;
    int clears = 0;
};

class FakePresenter final : public ReminderPresenting {
public:
    void show(const ReminderDecision& decision, std::function<void()> open_, std::function<void()> snooze_,
              std::function<void()> pause_) override
    {
        shown = decision;
        ++shows;
        open = std::move(open_);
        snooze = std::move(snooze_);
        pause = std::move(pause_);
    }
    void hide() override
    {
        shown.reset();
        ++hides;
    }

    std::optional<ReminderDecision> shown;
    int shows = 0;
    int hides = 0;
    std::function<void()> open;
    std::function<void()> snooze;
    std::function<void()> pause;
};

} // namespace kavel::test
