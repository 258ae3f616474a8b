/*
 * Keeps tasks in order by letting at most one pool thread drain the queue at a time.
 */
#include "calendar/model/SerialQueue.h"

#include <QThreadPool>

#include <deque>
#include <mutex>

namespace kavel {

struct SerialQueue::State {
    std::mutex mutex;
    std::deque<std::function<void()>> tasks;
    // A pool thread is taking tasks off the queue.
    bool draining = false;
};

SerialQueue::SerialQueue() : m_state(std::make_shared<State>()) {}

SerialQueue::~SerialQueue() = default;

void SerialQueue::async(std::function<void()> task)
{
    {
        const std::lock_guard lock(m_state->mutex);
        m_state->tasks.push_back(std::move(task));
        // The running drainer will find the new task, as it clears the flag only under this lock
        // and with the deque empty.
        if (m_state->draining)
            return;
        m_state->draining = true;
    }
    // The lambda holds the state rather than the queue object, which may be gone before the tasks
    // are.
    QThreadPool::globalInstance()->start([state = m_state] {
        for (;;) {
            std::function<void()> next;
            {
                const std::lock_guard lock(state->mutex);
                if (state->tasks.empty()) {
                    state->draining = false;
                    return;
                }
                next = std::move(state->tasks.front());
                state->tasks.pop_front();
            }
            // Runs without the lock, so a task may itself call async.
            next();
        }
    });
}

} // namespace kavel
