#pragma once

#include <QString>

#include <functional>

namespace kavel {

// The user's answer to the question whether half-edited changes are to be kept.
enum class KeepChangesAnswer { keepEditing, discard, save };

// Asks that question modally, with a message and an informative text already rendered, and
// returns the pressed button. The window layer supplies it; the store never shows an alert.
using KeepChangesPrompt = std::function<KeepChangesAnswer(const QString& message, const QString& informativeText)>;

} // namespace kavel
