#pragma once

#include <QMetaObject>
#include <QWidget>

#include <functional>
#include <utility>

namespace kavel {

// Builds an AI window's content again for a new look. The colours its refresh takes from the
// look, the editors' ink among them, are set on the window's children, which get a new palette
// only after the window itself: so the refresh runs once, queued, however many palette changes
// come before it.
class AILookRefresh {
public:
    AILookRefresh(QWidget& window, std::function<void()> refresh) : m_window(window), m_refresh(std::move(refresh)) {}

    // Called from the window's change event on a palette change.
    void paletteChanged()
    {
        if (m_pending)
            return;
        m_pending = true;
        QMetaObject::invokeMethod(
            &m_window,
            [this] {
                m_pending = false;
                m_refresh();
            },
            Qt::QueuedConnection);
    }

private:
    QWidget& m_window;
    std::function<void()> m_refresh;
    bool m_pending = false;
};

} // namespace kavel
