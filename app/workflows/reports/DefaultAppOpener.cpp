/*
 * Starts xdg-open as a child process without blocking and reports its outcome once through the
 * callback. The process object has no parent and deletes itself after either ending.
 */
#include "workflows/reports/DefaultAppOpener.h"

#include <QProcess>

namespace kavel {

void openWithXdgOpen(const QUrl& url, std::function<void(bool opened)> done)
{
    auto* process = new QProcess;
    process->setProgram(QStringLiteral("xdg-open"));
    process->setArguments({url.isLocalFile() ? url.toLocalFile() : url.toString()});
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    // Both handlers share one callback. Each empties it before calling, so it cannot be answered
    // twice.
    auto answer = std::make_shared<std::function<void(bool)>>(std::move(done));
    QObject::connect(process, &QProcess::finished, process, [process, answer](int code, QProcess::ExitStatus status) {
        if (*answer)
            std::exchange(*answer, nullptr)(status == QProcess::NormalExit && code == 0);
        process->deleteLater();
    });
    QObject::connect(process, &QProcess::errorOccurred, process, [process, answer](QProcess::ProcessError error) {
        // Only a failed start ends without finished; after a crash finished still comes, and its
        // exit status gives the answer false.
        if (error != QProcess::FailedToStart)
            return;
        if (*answer)
            std::exchange(*answer, nullptr)(false);
        process->deleteLater();
    });
    process->start();
}

} // namespace kavel
