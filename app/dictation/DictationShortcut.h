#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <map>
#include <optional>

class QKeyEvent;

namespace kavel {

// Which field a dictation shortcut writes into: the focused one, or the title or note field of
// the entry form open in the key window.
enum class DictationShortcutTarget { focused, title, note };

inline constexpr std::array allDictationShortcutTargets{DictationShortcutTarget::focused, DictationShortcutTarget::title,
                                                        DictationShortcutTarget::note};
QString toText(DictationShortcutTarget target);
std::optional<DictationShortcutTarget> dictationShortcutTargetFromText(const QString& text);

// A key with its modifiers. `keyCode` is the Qt key; `modifiers` holds only the four bits below
// (stored and compared under `mask`), so a shortcut taken with caps lock on matches without it.
struct DictationShortcut {
    static constexpr std::uint32_t shift = 0x20000;
    static constexpr std::uint32_t meta = 0x40000;
    static constexpr std::uint32_t alt = 0x80000;
    static constexpr std::uint32_t control = 0x100000;
    static constexpr std::uint32_t mask = 0x1E0000;

    int keyCode = 0;
    std::uint32_t modifiers = 0;
    QString keyLabel;

    // The shortcut a key press describes; none unless it uses Ctrl, Alt or Meta (Shift alone
    // does not count) or is a function key, and names a key of its own.
    static std::optional<DictationShortcut> capture(const QKeyEvent& event);
    // Shift, Ctrl and the like, which only ever go with another key.
    static bool isModifierKey(int key);
    // The modifier bits of a key event.
    static std::uint32_t modifiersOf(const QKeyEvent& event);
    // The same key and modifiers as the event (the label is not compared).
    bool matches(const QKeyEvent& event) const;
    bool sameKeys(const DictationShortcut& other) const;
    // As the desktop writes shortcuts ("Alt+Shift+D").
    QString display() const;

    friend bool operator==(const DictationShortcut&, const DictationShortcut&) = default;
};

using DictationShortcuts = std::map<DictationShortcutTarget, DictationShortcut>;

namespace DictationShortcutStorage {
inline const QString key = QStringLiteral("KavelWorklog.dictation.shortcuts.v1");
// Alt+Shift+D, T and N: Ctrl+Shift+D opens the demo day, Meta belongs to the desktop and
// Ctrl+Alt+T opens terminals.
const DictationShortcuts& defaults();
// A flat JSON array alternating target names and shortcut objects.
QByteArray encode(const DictationShortcuts& shortcuts);
// The defaults with every decoded target replaced; the defaults alone when the data are absent
// or any element is wrong.
DictationShortcuts decode(const std::optional<QByteArray>& data);
} // namespace DictationShortcutStorage

} // namespace kavel
