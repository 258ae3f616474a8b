#include "shell/SingleInstanceGate.h"

#include "foundation/l10n/AppLocalization.h"
#include "foundation/l10n/SystemErrorText.h"
#include "persistence/PrivateFiles.h"
#include "shell/InstanceFileLock.h"
#include "shell/ReopenChannel.h"

#include <QDir>

#include <system_error>

namespace kavel {

namespace {
std::unique_ptr<InstanceFileLock>& lifetimeLock()
{
    static std::unique_ptr<InstanceFileLock> lock;
    return lock;
}
bool& reopenListening()
{
    static bool listening = false;
    return listening;
}

int fail(const SingleInstanceGate::FailureAlert& alert, const QString& folder, int error)
{
    if (alert)
        alert(l10n(u"KavelWorklog kann nicht sicher gestartet werden"),
              l10n(u"Die Startsperre konnte nicht geöffnet werden. Bitte starte die App erneut."),
              QDir::toNativeSeparators(folder) + u'\n' + systemErrorText(error));
    return 1;
}
} // namespace

std::optional<int> SingleInstanceGate::enforce(const QString& folder, ReopenChannel& channel, const FailureAlert& alert,
                                               LaunchRequest request, const QString& token)
{
    // The file system's own answer, not QDir's yes or no: the alert names the cause. The data folder
    // is its user's alone, and one left open to others by an earlier version is narrowed now.
    const std::error_code created = PrivateFiles::makeFolder(folder);
    if (created)
        return fail(alert, folder, created.value());
    std::unique_ptr<InstanceFileLock> lock;
    try {
        lock = InstanceFileLock::acquire(QDir(folder).filePath(lockFileName));
    } catch (const std::system_error& error) {
        return fail(alert, folder, error.code().value());
    }
    if (!lock) {
        // Bringing the running instance forward is best effort; this launch ends either way.
        channel.requestReopen(token, request);
        return 0;
    }
    lifetimeLock() = std::move(lock);
    // A copy that answers on the bus without holding the lock never takes it: defer to it.
    if (channel.peerRunning()) {
        channel.requestReopen(token, request);
        return 0;
    }
    return std::nullopt;
}

void SingleInstanceGate::listenForReopen(ReopenChannel& channel,
                                         std::function<void(const QString&, LaunchRequest)> onReopen)
{
    if (reopenListening())
        return;
    reopenListening() = channel.listen(std::move(onReopen));
}

bool SingleInstanceGate::holdsLock()
{
    return lifetimeLock() != nullptr;
}

void SingleInstanceGate::releaseForTesting()
{
    lifetimeLock().reset();
    reopenListening() = false;
}

} // namespace kavel
