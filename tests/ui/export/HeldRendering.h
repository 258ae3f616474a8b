#pragma once

#include <QThread>

#include <atomic>
#include <chrono>
#include <future>

namespace kavel::test {

// Stands in for a long rendering: hold() notes whether it runs on the thread that made this (the
// GUI's) and waits there until the test calls release(), five seconds at the most, so that a
// rendering on the GUI thread cannot hang the test.
class HeldRendering {
public:
    void hold() const
    {
        m_onGuiThread = QThread::currentThread() == m_gui;
        m_started = true;
        m_released.wait_for(std::chrono::seconds(5));
    }
    void release() { m_release.set_value(); }

    bool started() const { return m_started; }
    bool onGuiThread() const { return m_onGuiThread; }

private:
    QThread* m_gui = QThread::currentThread();
    mutable std::atomic<bool> m_started = false;
    mutable std::atomic<bool> m_onGuiThread = true;
    std::promise<void> m_release;
    std::shared_future<void> m_released = m_release.get_future().share();
};

} // namespace kavel::test
