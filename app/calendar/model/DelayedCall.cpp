#include "calendar/model/DelayedCall.h"

#include <QTimer>

namespace kavel {

namespace {

class QtDelayedCall final : public DelayedCall {
public:
    QtDelayedCall(std::chrono::milliseconds delay, std::function<void()> action)
        : m_timer(new QTimer), m_action(std::make_shared<std::function<void()>>(std::move(action)))
    {
        m_timer->setSingleShot(true);
        // The action may destroy this handle; it holds its own copy of the callable, and the
        // timer is only released later (below), never inside its own signal.
        QObject::connect(m_timer, &QTimer::timeout, m_timer, [action = m_action] {
            if (*action) {
                const auto run = *action;
                run();
            }
        });
        m_timer->start(delay);
    }

    ~QtDelayedCall() override
    {
        m_timer->stop();
        *m_action = nullptr;
        m_timer->deleteLater();
    }

private:
    QTimer* m_timer;
    std::shared_ptr<std::function<void()>> m_action;
};

} // namespace

std::unique_ptr<DelayedCall> scheduleOnQtTimer(std::chrono::milliseconds delay, std::function<void()> action)
{
    return std::make_unique<QtDelayedCall>(delay, std::move(action));
}

} // namespace kavel
