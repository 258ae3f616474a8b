#pragma once

#include <QSize>

class QProgressBar;
class QWidget;

namespace kavel {

// A busy indicator of a fixed size with no text: a progress bar that runs without an end.
QProgressBar* spinner(QWidget* parent, QSize size);

} // namespace kavel
