#pragma once

#include "calendar/model/DelayedCall.h"

#include <chrono>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace kavel::test {

// Delayed calls that run only when the test advances the time past their due moment.
class ManualScheduler {
public:
    DelayedCallScheduler scheduler()
    {
        return [state = m_state](std::chrono::milliseconds delay, std::function<void()> action) {
            auto call = std::make_shared<Call>(Call{state->now + delay, std::move(action)});
            state->calls.push_back(call);
            return std::unique_ptr<DelayedCall>(new Handle(call));
        };
    }

    // Runs, in due order, every call that falls due within `step`.
    void advance(std::chrono::milliseconds step)
    {
        const auto end = m_state->now + step;
        for (;;) {
            std::shared_ptr<Call> next;
            for (const auto& call : m_state->calls) {
                if (call->action && call->due <= end && (!next || call->due < next->due))
                    next = call;
            }
            if (!next)
                break;
            m_state->now = next->due;
            auto action = std::exchange(next->action, nullptr);
            action();
        }
        m_state->now = end;
    }

    std::size_t pending() const
    {
        std::size_t n = 0;
        for (const auto& call : m_state->calls)
            n += call->action ? 1 : 0;
        return n;
    }

private:
    struct Call {
        std::chrono::milliseconds due;
        std::function<void()> action;
    };
    struct State {
        std::chrono::milliseconds now{0};
        std::vector<std::shared_ptr<Call>> calls;
    };
    class Handle final : public DelayedCall {
    public:
        explicit Handle(std::shared_ptr<Call> call) : m_call(std::move(call)) {}
        ~Handle() override { m_call->action = nullptr; }

    private:
        std::shared_ptr<Call> m_call;
    };

    std::shared_ptr<State> m_state = std::make_shared<State>();
};

} // namespace kavel::test
