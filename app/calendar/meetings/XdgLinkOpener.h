#pragma once

#include "calendar/model/DelayedCall.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>

namespace kavel {

// Hands a meeting link to the desktop's opener, `xdg-open`, as one argument without a shell.
// Links come from outside: only an https link that the meeting-link resolver accepts is ever
// passed on. Handed over means the opener did not fail: it ended with status 0, or it still
// runs after 2 seconds (it may wait for the browser it started).
class XdgLinkOpener final : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds patience{2000};

    // `program` is the opener to run; `schedule` plans the 2-second wait (QTimer when empty).
    explicit XdgLinkOpener(QString program = QStringLiteral("xdg-open"), DelayedCallScheduler schedule = {},
                           QObject* parent = nullptr);

    // `done` runs once, on the GUI thread, possibly before this returns.
    void open(const QUrl& url, std::function<void(bool handedOver)> done);

private:
    QString m_program;
    DelayedCallScheduler m_schedule;
};

} // namespace kavel
