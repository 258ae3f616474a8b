#pragma once

#include <cstdint>
#include <functional>
#include <memory>

class QString;

namespace kavel {

// A key combination held for this process across the whole desktop. One real implementation
// grabs it on the X server; tests hand in a fake.
class GlobalHotKey {
public:
    enum class Status {
        registered,
        // Another client holds the combination.
        taken,
        // The session lets no client grab keys (Wayland), or there is no display.
        unsupported,
    };

    virtual ~GlobalHotKey() = default;
    // Grabs the combination exclusively; `pressed` then runs on the GUI thread for each press,
    // given the X server time of the press (0 where the session has none), with which the window
    // it opens may take the focus. A failed grab holds nothing.
    using Pressed = std::function<void(std::uint32_t time)>;
    virtual Status grab(Pressed pressed) = 0;
    // Lets the combination go; nothing when nothing is held.
    virtual void release() = 0;
};

// Whether a grab on the X server `display` sees the keys typed anywhere on the desktop: on an X11
// session whose windows are X windows, never on a Wayland session or under a Wayland platform.
bool xGrabReachesDesktop(const QString& platformName, const QString& sessionType, const QString& display);

// The session's own: the X grab where it reaches the desktop; elsewhere (Wayland, no display) a
// hot key that always reports `unsupported`.
std::unique_ptr<GlobalHotKey> makeSystemHotKey();

} // namespace kavel
