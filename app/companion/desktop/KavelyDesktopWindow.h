#pragma once

#include "companion/controller/CompanionPresenting.h"
#include "companion/desktop/KavelyDesktopHandle.h"
#include "companion/model/CompanionCue.h"

#include <QElapsedTimer>
#include <QWidget>

#include <functional>
#include <optional>

class QTimer;

namespace kavel {

class CompanionCharacterView;
class CompanionController;

// Kavely on the desktop: a small frameless window above the others, on every workspace, out of
// the task bar, that never takes the focus. It shows the figure acting out the controller's cue
// with the name tag below it, and lies under a handle that opens the companion's window, moves
// the figure and switches it off.
//
// Its clear pixels are see-through only where a compositing manager runs; on an X server
// without one the window takes the outline of what it draws, renewed at most fifteen times a
// second while the figure moves. On Wayland the compositor places and stacks it as any window.
class KavelyDesktopWindow final : public QWidget, public CompanionDesktopFigure {
    Q_OBJECT
public:
    static constexpr QSize frameSize{116, 140};
    static constexpr QSize figureSize{108, 112};
    static constexpr int shapesPerSecond = 15;

    KavelyDesktopWindow(CompanionController& controller, KavelyDesktopHandle::Actions actions,
                        std::function<bool()> reduceMotion);
    ~KavelyDesktopWindow() override;

    QWidget& widget() override { return *this; }
    // Shows the window at its position without activating it.
    void present() override;
    // Follows a compositing manager that started or stopped: the outline is set or dropped.
    void checkCompositing() override;

    CompanionCharacterView& figure() const { return *m_figure; }
    QWidget& nameTag() const { return *m_tag; }
    KavelyDesktopHandle& handle() const { return *m_handle; }
    // Whether the window takes the outline of what it draws (no compositing manager).
    bool shaped() const { return m_shaped; }

private:
    void follow();
    void frameDrawn();
    void reshape();
    QImage silhouette() const;

    CompanionController& m_controller;
    CompanionCharacterView* m_figure;
    QWidget* m_tag;
    KavelyDesktopHandle* m_handle;
    std::optional<CompanionCue> m_cue;
    bool m_still = false;
    bool m_shaped = false;
    QTimer* m_shapeTimer;
    QElapsedTimer m_lastShape;
};

} // namespace kavel
