#pragma once

#include <QString>

#include <cstdint>

namespace kavel {

// The one global combination of quick capture: Ctrl+Alt+Shift+L. Ctrl+Alt+L, the plain mapping
// of the original combination, locks the screen on several desktops; with Shift added it is left
// free by the common ones. Change it here only: the grab and the shown name read it.
struct QuickCaptureShortcut {
    QuickCaptureShortcut() = delete;

    // X keysym of the key (XK_l) and the X modifier mask (Control, Mod1 = Alt, Shift).
    static constexpr std::uint32_t keysym = 0x006c;
    static constexpr std::uint16_t modifiers = (1 << 2) | (1 << 3) | (1 << 0);
    // As xdotool and the desktops' shortcut settings write it.
    static QString keySequenceText() { return QStringLiteral("ctrl+alt+shift+l"); }
};

} // namespace kavel
