#include "capture/hotkey/GlobalHotKey.h"

#include "capture/hotkey/XcbGlobalHotKey.h"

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

std::unique_ptr<GlobalHotKey> makeSystemHotKey()
{
    // Under XWayland an X grab would only see keys typed into other X clients.
    if (qEnvironmentVariable("XDG_SESSION_TYPE") == u"wayland" || qEnvironmentVariableIsEmpty("DISPLAY"))
        return std::make_unique<UnavailableHotKey>();
    return std::make_unique<XcbGlobalHotKey>();
}

} // namespace kavel
