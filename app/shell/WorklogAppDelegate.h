#pragma once

#include "calendar/model/DelayedCall.h"
#include "foundation/core/Date.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace kavel {

class WindowRegistry;
class WorklogStore;

// The answer to a quit request: stay, quit now, or quit once the caller is told.
enum class TerminateReply { cancel, now, later };
// The answer of the unsaved-changes alert.
enum class UnsavedExitChoice { returnToApp, retrySave, exportBackup, discard };

// The dialogs of the quit guard, behind functions so that tests answer them.
struct QuitGuardPresenter {
    std::function<UnsavedExitChoice()> askUnsavedChanges;
    // The file the session backup goes to (proposed under `proposedName`); none when cancelled.
    std::function<std::optional<QString>(const QString& proposedName)> chooseBackupFile;
    std::function<void(const QString& message)> showError;
};

// The on-device inference the quit waits for. Empty members: no inference ever runs.
struct QuitInferenceGate {
    std::function<bool()> held;
    // From now on no inference may start.
    std::function<void()> shutDown;
};

// The application's delegate: the process outlives its last window while a tray icon can bring
// one back, a reopen brings the main window back, and quitting is guarded so that no work is
// lost unasked.
class WorklogAppDelegate final : public QObject {
    Q_OBJECT
public:
    static inline const QString sessionBackupName = QStringLiteral("KavelWorklog-Session-Backup.kavelworklog");
    static constexpr std::chrono::milliseconds inferencePoll{20};

    WorklogAppDelegate(WindowRegistry& registry, QuitGuardPresenter presenter, QuitInferenceGate gate = {},
                       DelayedCallScheduler schedule = {}, std::function<Date()> now = {}, QObject* parent = nullptr);
    ~WorklogAppDelegate() override;

    // Every way out of the process ends here: the usage session and the reminder notifications
    // once they exist.
    std::function<void()> finish;
    // Tells the platform that a quit answered `later` may proceed.
    std::function<void()> replyTerminate;
    // Whether a tray icon shows; the tray sets it once it exists.
    std::function<bool()> trayIconVisible;

    void applicationShouldHandleReopen();
    // Closing the last window quits (through `applicationShouldTerminate`) unless a tray icon
    // shows: without one, nothing could bring a window back.
    bool applicationShouldTerminateAfterLastWindowClosed() const;
    TerminateReply applicationShouldTerminate();
    // A quit without dialogs (a signal, a session logout): settle nothing, save everything.
    void flushForExit();
    // After flushForExit on a quit that asks nobody (a termination signal): a store whose changes
    // live only in this session tries saving once more, and what still cannot be saved is written
    // as a session backup into the first of `folders` that takes it. Returns the files written.
    QStringList keepUnsavedForExit(const QStringList& folders);

    bool waitingForInference() const { return m_waitingForInference; }

private:
    // Whether the store's changes exist only in this session: its save or load failed and its
    // state differs from what is stored.
    static bool hasUnsavedSessionChanges(const WorklogStore& store);
    QByteArray sessionBackup(const WorklogStore& store) const;
    // False when the quit is cancelled.
    bool settleUnsaved(WorklogStore& store);
    // True when a file was written, false when cancelled; throws.
    bool exportSessionBackup(WorklogStore& store);
    void pollInference();
    void finishAndFlush();

    WindowRegistry& m_registry;
    QuitGuardPresenter m_presenter;
    QuitInferenceGate m_gate;
    DelayedCallScheduler m_schedule;
    std::function<Date()> m_now;
    std::unique_ptr<DelayedCall> m_poll;
    bool m_waitingForInference = false;
};

} // namespace kavel
