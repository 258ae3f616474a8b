#pragma once

#include "capture/hotkey/GlobalHotKey.h"

#include <QByteArray>

#include <cstdint>
#include <memory>

class QSocketNotifier;

namespace kavel {

// Grabs Ctrl+Alt+Shift+L on the root window over a connection of its own, so that it works
// whatever Qt's own platform is. The grab covers the NumLock and CapsLock variants; a BadAccess
// on any of them (another client holds the combination) releases all and reports `taken`.
class XcbGlobalHotKey final : public GlobalHotKey {
public:
    // An empty display name means $DISPLAY.
    explicit XcbGlobalHotKey(QByteArray displayName = {});
    ~XcbGlobalHotKey() override;

    Status grab(Pressed pressed) override;
    void release() override;

private:
    struct Connection;
    void readEvents();

    QByteArray m_displayName;
    std::unique_ptr<Connection> m_connection;
    std::unique_ptr<QSocketNotifier> m_notifier;
    Pressed m_pressed;
    bool m_grabbed = false;
};

} // namespace kavel
