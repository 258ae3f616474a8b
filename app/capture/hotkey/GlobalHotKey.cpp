#include "capture/hotkey/GlobalHotKey.h"

#include "capture/hotkey/XcbGlobalHotKey.h"
#include "ui/window/ScreenFit.h"

#include <QGuiApplication>
#include <QString>
#include <QtGlobal>

namespace kavel {

namespace {

// A Wayland compositor gives no client a global key; the desktop's own shortcut settings can
// run the application's quick-capture switch instead.
class UnavailableHotKey final : public GlobalHotKey {
public:
    Status grab(Pressed) override { return Status::unsupported; }
    void release() override {}
};

} // namespace

bool xGrabReachesDesktop(const QString& platformName, const QString& sessionType, const QString& display)
{
    // Under XWayland an X grab would only see keys typed into other X clients. A compositor
    // started from a console leaves the session type at "tty" and still offers XWayland's display,
    // so the windows' own platform decides as well.
    return !display.isEmpty() && sessionType != u"wayland" && !isWaylandPlatform(platformName);
}

std::unique_ptr<GlobalHotKey> makeSystemHotKey()
{
    if (!xGrabReachesDesktop(QGuiApplication::platformName(), qEnvironmentVariable("XDG_SESSION_TYPE"),
                             qEnvironmentVariable("DISPLAY")))
        return std::make_unique<UnavailableHotKey>();
    return std::make_unique<XcbGlobalHotKey>();
}

} // namespace kavel
