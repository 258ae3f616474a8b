#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace kavel {

struct DictationFailure;

// The dictation's own alerts, window-modal on the window they concern.
namespace DictationAlerts {

// How to set dictation up: a way to its settings and to the desktop's sound settings (the first
// sound settings program found; no button without one).
void presentSetup(QWidget* window, const std::function<void()>& openDictationSettings);
// A failed on-device dictation, with the kept transcript to copy.
void presentFailure(QWidget* window, const DictationFailure& failure);
// The sound settings program on PATH, or empty.
QString soundSettingsProgram();

} // namespace DictationAlerts

} // namespace kavel
