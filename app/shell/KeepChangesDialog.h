#pragma once

#include "store/KeepChangesPrompt.h"

#include <QString>

class QWidget;

namespace kavel {

// The keep-changes question as a message box over `parent`, modal to that window only (to the
// whole application when there is none). Return, Escape and closing the box keep editing.
KeepChangesAnswer askKeepChangesInDialog(QWidget* parent, const QString& message, const QString& informativeText);

// The question over the key window at the moment it is asked.
KeepChangesPrompt widgetKeepChangesPrompt();

} // namespace kavel
