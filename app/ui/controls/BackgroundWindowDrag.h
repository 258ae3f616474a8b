#pragma once

#include <QObject>
#include <QPointF>

#include <functional>
#include <optional>

class QWidget;
class QWindow;

namespace kavel {

// Lets the user move a window by dragging any part of it that no control takes for itself: a
// left press that reached the window, followed by a move past the drag distance, hands the move
// to the window manager.
class BackgroundWindowDrag final : public QObject {
    Q_OBJECT
public:
    using StartMove = std::function<bool(QWindow&)>;

    // Watches `window` and lives as long as it. `startMove` empty: the window system's own move.
    explicit BackgroundWindowDrag(QWidget& window, StartMove startMove = {});

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& m_window;
    StartMove m_startMove;
    std::optional<QPointF> m_pressedAt; // global position of a press no control took
};

} // namespace kavel
