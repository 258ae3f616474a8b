#pragma once

// Stand-ins for the desktop pieces the shell talks to, and a registry that starts empty.
#include "capture/hotkey/GlobalHotKey.h"
#include "shell/ReopenChannel.h"
#include "shell/SingleInstanceGate.h"
#include "shell/WindowRegistry.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace kavel::test {

// Sets an environment variable for the scope of a test.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const QByteArray& value) : m_name(name), m_old(qgetenv(name)), m_had(qEnvironmentVariableIsSet(name))
    {
        qputenv(name, value);
    }
    ~ScopedVariable()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char* m_name;
    QByteArray m_old;
    bool m_had;
};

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

// Answers every modal message box from inside its own loop while it lives: polls for the box
// and runs `answer` on it, which must close it. A box still up after five seconds fails the test
// and is closed, so that a missed answer never hangs the run.
class MessageBoxAnswerer {
public:
    explicit MessageBoxAnswerer(std::function<void(QMessageBox&)> answer) : m_answer(std::move(answer))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start(5);
    }

    int answered() const { return m_answered; }

private:
    void poll()
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        if (box == m_last && m_shown.hasExpired()) {
            ADD_FAILURE() << "the message box was not answered";
            box->done(0);
            return;
        }
        if (box == m_last)
            return;
        m_last = box;
        m_shown = QDeadlineTimer(5000);
        ++m_answered;
        m_answer(*box);
    }

    std::function<void(QMessageBox&)> m_answer;
    QTimer m_timer;
    QPointer<QMessageBox> m_last;
    QDeadlineTimer m_shown;
    int m_answered = 0;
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
