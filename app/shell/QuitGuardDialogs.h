#pragma once

#include "shell/WorklogAppDelegate.h"

#include <QString>

namespace kavel {

// The quit guard's dialogs as modal message boxes and the platform's save dialog.
QuitGuardPresenter widgetQuitGuardPresenter();
// The alert of a start that cannot take its instance lock.
void showStartFailureAlert(const QString& message, const QString& informative, const QString& detail);

} // namespace kavel
