#pragma once

class QKeyEvent;

namespace kavel {

// Return or keypad Enter, alone or with Ctrl: the keys that confirm an entry form.
bool isSubmitKey(const QKeyEvent& event);
// Ctrl+Return or Ctrl+keypad Enter.
bool isCommandSubmitKey(const QKeyEvent& event);

} // namespace kavel
