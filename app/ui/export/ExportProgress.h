#pragma once

#include <QString>

class QProgressBar;
class QWidget;

namespace kavel {

// The bar a window shows while an export works: indeterminate, without text, named for screen
// readers "Exporting…", hidden until the export starts.
QProgressBar* exportProgress(const QString& objectName, QWidget* parent = nullptr);

} // namespace kavel
