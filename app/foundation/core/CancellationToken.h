#pragma once

#include <atomic>
#include <memory>

namespace kavel {

// Shared by whoever asks for a piece of work and the work itself: the asker cancels, the work
// looks now and then and stops early. Copies share one flag; safe on any thread.
class CancellationToken {
public:
    CancellationToken() : m_flag(std::make_shared<std::atomic<bool>>(false)) {}

    void cancel() const { m_flag->store(true, std::memory_order_relaxed); }
    bool isCancelled() const { return m_flag->load(std::memory_order_relaxed); }

private:
    std::shared_ptr<std::atomic<bool>> m_flag;
};

} // namespace kavel
