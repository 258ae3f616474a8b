#pragma once

// Stand-ins for the desktop pieces the shell talks to, and a registry that starts empty.
#include "shell/ReopenChannel.h"
#include "shell/SingleInstanceGate.h"
#include "shell/WindowRegistry.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace kavel::test {

// Records reopen requests; `peer` says whether another process answers on the bus.
class FakeReopenChannel final : public ReopenChannel {
public:
    bool requestReopen(const QString& token) override
    {
        requests << token;
        return answers;
    }
    bool peerRunning() override { return peer; }
    bool listen(std::function<void(const QString&)> handler) override
    {
        ++listens;
        onReopen = std::move(handler);
        return true;
    }

    QStringList requests;
    bool answers = true;
    bool peer = false;
    int listens = 0;
    std::function<void(const QString&)> onReopen;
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
