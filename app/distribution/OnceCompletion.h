#pragma once

#include <functional>
#include <utility>

namespace kavel {

// A transfer's completion, which runs at most once and never after the transfer was cancelled.
template <typename Result>
class OnceCompletion {
public:
    using Function = std::function<void(const Result&)>;

    explicit OnceCompletion(Function function) : m_function(std::move(function)) {}

    bool isFinished() const { return m_finished; }
    // Marks the transfer finished; true only for the first call.
    bool finish() { return !std::exchange(m_finished, true); }
    // Runs the completion from a copy, since it may delete the transfer that holds it.
    void call(const Result& result)
    {
        const Function function = std::exchange(m_function, nullptr);
        if (function)
            function(result);
    }
    void cancel()
    {
        m_finished = true;
        m_function = nullptr;
    }

private:
    Function m_function;
    bool m_finished = false;
};

} // namespace kavel
