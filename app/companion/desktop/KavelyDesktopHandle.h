#pragma once

#include <QAbstractButton>
#include <QPoint>
#include <QPointer>

#include <functional>

class QMenu;

namespace kavel {

// The invisible control over the whole desktop figure: a click opens the companion's window, a
// drag moves the figure's window with the pointer, a right-click offers a menu. It reports a
// finished drag so that the figure's position can be kept. An accessibility press counts as a
// click.
class KavelyDesktopHandle final : public QAbstractButton {
    Q_OBJECT
public:
    // A press becomes a drag once the pointer has moved further than this from where it went down.
    static constexpr double dragThreshold = 4;

    struct Actions {
        std::function<void()> open;
        std::function<void()> moved;
        std::function<void()> disable;
    };

    explicit KavelyDesktopHandle(Actions actions, QWidget* parent = nullptr);

    // What the figure says now, for the tool tip.
    void setHint(const QString& hint);
    // Whether the last press turned into a drag; kept until the next press.
    bool dragged() const { return m_dragged; }
    // The right-click menu while it is open.
    QMenu* menu() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void retext();
    void popUpMenu();
    void moveWindowTo(QPoint pointer);

    Actions m_actions;
    QString m_hint;
    QPoint m_startMouse;
    QPoint m_startOrigin;
    bool m_pressed = false;
    bool m_dragged = false;
    QPointer<QMenu> m_menu;
};

} // namespace kavel
