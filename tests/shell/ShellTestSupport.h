#pragma once

// Stand-ins for the desktop pieces the shell talks to, and a registry that starts empty.
#include "capture/hotkey/GlobalHotKey.h"
#include "shell/ReopenChannel.h"
#include "shell/SingleInstanceGate.h"
#include "shell/WindowRegistry.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace kavel::test {

// Records reopen requests; `peer` says whether another process answers on the bus.
class FakeReopenChannel final : public ReopenChannel {
public:
    bool requestReopen(const QString& token, LaunchRequest request) override
    {
        requests << token;
        kinds.push_back(request);
        return answers;
    }
    bool peerRunning() override { return peer; }
    bool listen(std::function<void(const QString&, LaunchRequest)> handler) override
    {
        ++listens;
        onReopen = std::move(handler);
        return true;
    }

    QStringList requests;
    std::vector<LaunchRequest> kinds;
    bool answers = true;
    bool peer = false;
    int listens = 0;
    std::function<void(const QString&, LaunchRequest)> onReopen;
};

// The quick capture's global key without a display: grabs succeed, and the test presses it.
struct HotKeyProbe {
    int grabs = 0;
    GlobalHotKey::Pressed pressed;

    std::function<std::unique_ptr<GlobalHotKey>()> factory()
    {
        return [this] { return std::make_unique<Key>(*this); };
    }

private:
    class Key final : public GlobalHotKey {
    public:
        explicit Key(HotKeyProbe& probe) : m_probe(probe) {}
        Status grab(Pressed action) override
        {
            ++m_probe.grabs;
            m_probe.pressed = std::move(action);
            return Status::registered;
        }
        void release() override { m_probe.pressed = nullptr; }

    private:
        HotKeyProbe& m_probe;
    };
};

// Every shell test starts without sessions, callbacks or the process's instance lock.
struct ShellReset {
    ShellReset()
    {
        WindowRegistry::shared().resetForTesting();
        SingleInstanceGate::releaseForTesting();
    }
    ~ShellReset()
    {
        WindowRegistry::shared().resetForTesting();
        SingleInstanceGate::releaseForTesting();
    }
};

} // namespace kavel::test
