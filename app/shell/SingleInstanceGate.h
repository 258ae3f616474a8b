#pragma once

#include "shell/ReopenChannel.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace kavel {

class InstanceFileLock;

// One instance per user: the instance that holds the lock file runs, every later launch asks it
// to come forward and ends.
class SingleInstanceGate {
public:
    SingleInstanceGate() = delete;

    static inline const QString lockFileName = QStringLiteral("instance.lock");

    // Shows the modal failure alert: message, informative text, and as its detail the folder and
    // the cause, which tell the user what to mend.
    using FailureAlert =
        std::function<void(const QString& message, const QString& informative, const QString& detail)>;

    // Takes the lock in `folder` (created when missing) and keeps it for the life of the process.
    // Returns none when this process may start, else the status the process must exit with:
    // 0 when another instance runs (it was given `request` and this launch's `token`), 1 after
    // the failure alert.
    static std::optional<int> enforce(const QString& folder, ReopenChannel& channel, const FailureAlert& alert,
                                      LaunchRequest request = LaunchRequest::reopen,
                                      const QString& token = launchActivationToken());

    // Answers requests from later launches; installed once, later calls do nothing.
    static void listenForReopen(ReopenChannel& channel,
                                std::function<void(const QString& token, LaunchRequest request)> onReopen);

    static bool holdsLock();
    // Tests drop the process's lock between cases.
    static void releaseForTesting();
};

} // namespace kavel
