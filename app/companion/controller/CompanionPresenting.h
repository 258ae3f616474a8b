#pragma once

#include <functional>
#include <memory>

class QWidget;

namespace kavel {

class CompanionController;

// What Kavely's handle on the desktop leads to.
struct CompanionFigureActions {
    // Opens "Kavelys Zuhause".
    std::function<void()> open;
    // The user let go of the figure after dragging it.
    std::function<void()> moved;
    // The user takes the figure off the desktop.
    std::function<void()> disable;
};

// Kavely on the desktop as the controller handles it: a window it places, shows and removes.
class CompanionDesktopFigure {
public:
    virtual ~CompanionDesktopFigure() = default;
    // The figure's top-level window.
    virtual QWidget& widget() = 0;
    // Shows the window at its position without activating it.
    virtual void present() = 0;
    // Follows a compositing manager that started or stopped.
    virtual void checkCompositing() = 0;
};

// Makes the companion's two windows, "Kavelys Zuhause" and Kavely on the desktop; the controller
// shows, places, keeps and removes them. The program makes the real ones, tests stand-ins.
class CompanionPresenting {
public:
    virtual ~CompanionPresenting() = default;
    // The window over `controller`, not yet shown; the controller takes it. Null: no window.
    virtual QWidget* makePanel(CompanionController& controller) = 0;
    // The figure over `controller`, not yet shown, its handle leading to `actions`.
    virtual std::unique_ptr<CompanionDesktopFigure> makeDesktopFigure(CompanionController& controller,
                                                                      CompanionFigureActions actions) = 0;
};

} // namespace kavel
