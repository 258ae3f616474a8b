#include "ui/window/ScreenFit.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace kavel {

QRect fittedFrame(const QRect& frame, const QRect& available, QSize minimumFrame)
{
    if (available.isEmpty())
        return frame;
    const QSize size(std::max(std::min(frame.width(), available.width()), minimumFrame.width()),
                     std::max(std::min(frame.height(), available.height()), minimumFrame.height()));
    QRect fitted(frame.topLeft(), size);
    if (fitted.right() > available.right())
        fitted.moveRight(available.right());
    if (fitted.bottom() > available.bottom())
        fitted.moveBottom(available.bottom());
    if (fitted.left() < available.left())
        fitted.moveLeft(available.left());
    if (fitted.top() < available.top())
        fitted.moveTop(available.top());
    return fitted;
}

QSize fittedContentSize(QSize preferred, const QRect& available, const QMargins& frame)
{
    if (available.isEmpty())
        return preferred;
    return preferred.boundedTo(available.size().shrunkBy(frame));
}

FirstWindowRoom firstWindowRoom(const QRect& screen, const QRect& available, bool wayland)
{
    if (!wayland)
        return {available, QMargins()};
    // The borders and title bar Qt's Wayland decoration draws around a window, in device-independent
    // pixels at every scale. The real margins are only known once the window is shown; the watcher
    // below fits the frame again with them.
    const QMargins frame(3, 30, 3, 3);
    if (!available.isEmpty() && available != screen)
        return {available, frame};
    // A desktop shell's panel takes 32 px; the strip leaves room for a taller one (44 px is common)
    // or one at the other edge.
    constexpr int panels = 48;
    return {screen.adjusted(0, 0, 0, -panels), frame};
}

FirstWindowRoom screenRoom(const QScreen& screen)
{
    return firstWindowRoom(screen.geometry(), screen.availableGeometry(),
                           isWaylandPlatform(QGuiApplication::platformName()));
}

bool isWaylandPlatform(const QString& platformName)
{
    return platformName.startsWith(u"wayland");
}

QRect widenedFrame(const QRect& frame, QSize preferred, const QRect& available, const QMargins& margins)
{
    const QSize wanted = fittedContentSize(preferred, available, margins);
    if (frame.size().shrunkBy(margins).width() >= wanted.width())
        return frame;
    return fittedFrame(QRect(frame.topLeft(), wanted.grownBy(margins)), available);
}

namespace {

class ScreenFitWatcher final : public QObject {
public:
    explicit ScreenFitWatcher(QWidget& window) : QObject(&window), m_window(&window)
    {
        window.installEventFilter(this);
        watchHandle();
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        // Qt's Wayland decoration has its margins once the surface is shown, which the window
        // learns by no event of its own: its native window is exposed then. A compositor that
        // draws the frame itself leaves them empty; the window has settled either way.
        if (object == m_handle && event->type() == QEvent::Expose && m_settling
            && isWaylandPlatform(QGuiApplication::platformName())) {
            fit();
            m_settling = false;
        }
        if (object != m_window)
            return false;
        switch (event->type()) {
        case QEvent::WinIdChange:
        case QEvent::PlatformSurface:
            watchHandle();
            break;
        case QEvent::Show:
            watchHandle();
            // The window manager frames the window only once it is mapped: until the frame's
            // margins are known, every placement it reports is fitted again.
            m_settling = true;
            fit();
            break;
        case QEvent::Move:
        case QEvent::Resize:
            if (m_settling)
                fit();
            break;
        default:
            break;
        }
        return false;
    }

private:
    void watchHandle()
    {
        QWindow* handle = m_window->windowHandle();
        if (!handle || handle == m_handle)
            return;
        if (m_handle)
            m_handle->removeEventFilter(this);
        m_handle = handle;
        handle->installEventFilter(this);
        connect(handle, &QWindow::screenChanged, this, [this](QScreen* screen) {
            watchScreen(screen);
            fit();
        });
        watchScreen(handle->screen());
    }

    void watchScreen(QScreen* screen)
    {
        disconnect(m_screenConnection);
        if (screen)
            m_screenConnection = connect(screen, &QScreen::availableGeometryChanged, this, [this] { fit(); });
    }

    void fit()
    {
        QWidget& window = *m_window;
        if (!window.isVisible() || window.isMaximized() || window.isFullScreen() || window.isMinimized())
            return;
        const QScreen* screen = window.screen();
        if (!screen)
            return;
        const QMargins margins = m_handle ? m_handle->frameMargins() : QMargins();
        if (!margins.isNull())
            m_settling = false;
        const QRect frame = window.frameGeometry();
        const QSize minimumFrame = window.minimumSize().grownBy(margins);
        const QRect area = screenRoom(*screen).available;
        if (isWaylandPlatform(QGuiApplication::platformName())) {
            // The compositor places the window and tells no client where: only the size is
            // fitted, with the margins of the frame Qt really draws.
            const QSize fitted = fittedFrame(QRect(area.topLeft(), frame.size()), area, minimumFrame).size();
            if (fitted != frame.size())
                window.resize(fitted.shrunkBy(margins));
            return;
        }
        const QRect fitted = fittedFrame(frame, area, minimumFrame);
        if (fitted == frame)
            return;
        if (fitted.size() != frame.size())
            window.resize(fitted.size().shrunkBy(margins));
        if (fitted.topLeft() != frame.topLeft())
            window.move(fitted.topLeft());
    }

    QPointer<QWidget> m_window;
    QPointer<QWindow> m_handle;
    QMetaObject::Connection m_screenConnection;
    bool m_settling = false;
};

} // namespace

void keepWindowInsideScreen(QWidget& window)
{
    new ScreenFitWatcher(window);
}

void openInsideScreen(QWidget& window, QSize preferred, const QScreen* screen)
{
    if (screen) {
        const FirstWindowRoom room = screenRoom(*screen);
        window.resize(fittedContentSize(preferred, room.available, room.frame));
    } else {
        window.resize(preferred);
    }
    keepWindowInsideScreen(window);
}

} // namespace kavel
