#pragma once

#include <functional>
#include <memory>

namespace kavel {

// Runs tasks one after the other on the shared thread pool. Tasks that are queued or running
// keep what they need of the queue alive, so its owner can be destroyed without waiting for
// them. A task must not throw.
class SerialQueue {
public:
    SerialQueue();
    ~SerialQueue();
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    void async(std::function<void()> task);

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace kavel
