#include "ui/controls/BackgroundWindowDrag.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace kavel {

BackgroundWindowDrag::BackgroundWindowDrag(QWidget& window, StartMove startMove)
    : QObject(&window), m_window(window), m_startMove(std::move(startMove))
{
    if (!m_startMove)
        m_startMove = [](QWindow& handle) { return handle.startSystemMove(); };
    window.installEventFilter(this);
}

bool BackgroundWindowDrag::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != &m_window)
        return false;
    // A press or move arrives here only when every widget under the pointer let it pass.
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto* press = static_cast<QMouseEvent*>(event);
        if (press->button() == Qt::LeftButton)
            m_pressedAt = press->globalPosition();
        break;
    }
    case QEvent::MouseMove: {
        const auto* move = static_cast<QMouseEvent*>(event);
        if (!m_pressedAt || !(move->buttons() & Qt::LeftButton))
            break;
        if ((move->globalPosition() - *m_pressedAt).manhattanLength() < QApplication::startDragDistance())
            break;
        m_pressedAt.reset();
        if (QWindow* handle = m_window.windowHandle())
            return m_startMove(*handle);
        break;
    }
    case QEvent::MouseButtonRelease:
        m_pressedAt.reset();
        break;
    default:
        break;
    }
    return false;
}

} // namespace kavel
