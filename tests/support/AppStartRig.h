#pragma once

// What every start of the whole application in the tests shares: a fresh data folder, in-memory
// defaults, the desktop's pieces faked, hand-driven timers and delayed calls, no signal handling,
// and a quit with unsaved changes that returns to the application.
#include "foundation/l10n/Defaults.h"
#include "shell/KavelWorklogApp.h"
#include "shell/ShellTestSupport.h"
#include "support/ManualScheduler.h"
#include "ui/appearance/SystemEvents.h"
#include "ui/support/AppearanceFakes.h"

#include <QTemporaryDir>

namespace kavel::test {

struct AppStartRig {
    ShellReset reset;
    QTemporaryDir dir;
    MemoryDefaults defaults;
    FakeReopenChannel channel;
    HotKeyProbe hotKey;
    SystemEvents events;
    FakeTimers timers;
    ManualScheduler scheduler;

    // The options over the rig's pieces; a test sets what it needs beyond them.
    KavelWorklogAppOptions options()
    {
        KavelWorklogAppOptions options;
        options.dataDirectory = dir.path();
        options.defaults = &defaults;
        options.reopenChannel = &channel;
        options.hotKey = hotKey.factory();
        options.systemEvents = &events;
        options.runtimeEnvironment.timers = &timers;
        options.storeEnvironment.scheduleDelayedCall = scheduler.scheduler();
        options.quitScheduler = scheduler.scheduler();
        options.quitPresenter.askUnsavedChanges = [] { return UnsavedExitChoice::returnToApp; };
        options.handleSignals = false;
        return options;
    }
};

} // namespace kavel::test
