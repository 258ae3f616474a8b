#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>
#include <QString>

class QScreen;
class QWidget;

namespace kavel {

// The frame a window takes to lie inside `available`: no larger than it, but not below the
// window's own minimum (frame margins included), and moved the least way inside. A frame too
// large even so keeps its top left corner, and with it the title bar, on screen.
QRect fittedFrame(const QRect& frame, const QRect& available, QSize minimumFrame = {});

// The size a window of the preferred content size opens with on a screen's available area, with
// the window manager's frame margins around it.
QSize fittedContentSize(QSize preferred, const QRect& available, const QMargins& frame);

// Where a window opens before it is shown and its frame is known: the screen's free area, and a
// guess at the frame around the content. A window manager's frame is fitted in later, once it is
// there. A Wayland compositor reports no free area (the whole screen) and lets no window move
// itself inside later, so there the room leaves a strip for the desktop's panels, and the frame
// is the title bar and borders the window draws itself.
struct FirstWindowRoom {
    QRect available;
    QMargins frame;
};
FirstWindowRoom firstWindowRoom(const QRect& screen, const QRect& available, bool wayland);
// The room on a screen, on the platform the program runs on.
FirstWindowRoom screenRoom(const QScreen& screen);
// Whether the program runs on a Wayland compositor, by the name of Qt's platform.
bool isWaylandPlatform(const QString& platformName);

// The frame of a window that is to offer `preferred` content where the screen's free area has room
// for it, frame margins included: unchanged when its content is as wide already, else the content
// grows to that size and the frame moves the least way inside the area.
QRect widenedFrame(const QRect& frame, QSize preferred, const QRect& available, const QMargins& margins);

// Opens a top-level window at `preferred`, or what of it the free area of `screen` holds (its
// minimum size still holds), and keeps it inside the screen from then on.
void openInsideScreen(QWidget& window, QSize preferred, const QScreen* screen);

// Keeps a top-level window, frame and all, inside its screen's available area: when it is first
// mapped (once the window manager's frame is known), when it moves to another screen and when
// its screen's available area shrinks (a smaller resolution, a panel added, a monitor removed).
// A window the user moves later is left where they put it. On Wayland, where the compositor
// places windows, only the frame's size is fitted to the screen's room. It lives as a child of
// the window.
void keepWindowInsideScreen(QWidget& window);

} // namespace kavel
