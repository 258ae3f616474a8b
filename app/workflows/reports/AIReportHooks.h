#pragma once

#include "foundation/core/Date.h"

#include <functional>

class QDialog;
class QWidget;

namespace kavel {

class AIAvailability;
class WorklogStore;
struct WorklogReport;

// How the report view reaches the AI report, which a folder above this one builds. Without a
// sheet or without an availability the view offers no AI report.
struct AIReportHooks {
    // Whether the AI features can open and why not; the view follows its changes.
    AIAvailability* availability = nullptr;
    // Builds the AI report for the store, the report on screen and the view's time, as a dialog
    // under `parent`; the view opens it as a sheet and deletes it when it is finished.
    using SheetFactory =
        std::function<QDialog*(WorklogStore& store, const WorklogReport& report, Date now, QWidget* parent)>;
    SheetFactory sheet;

    bool offered() const { return availability && sheet; }
};

} // namespace kavel
