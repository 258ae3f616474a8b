#pragma once

#include <QString>

#include <functional>

namespace kavel {

// What the practice asks of the dictation shortcuts: changes made while it runs are kept only
// when the user keeps them at the end. Empty members mean there is no dictation.
struct OnboardingDictation {
    // The practice begins: the shortcuts as they are now are the ones to go back to.
    std::function<void()> beginPractice;
    // The shortcuts differ from those the practice began with.
    std::function<bool()> practiceChangedShortcuts;
    // The practice ends; `keep` stores the practice's shortcuts, otherwise the earlier ones return.
    std::function<void(bool keep)> endPractice;
    // How the shortcut that dictates into the focused field reads, e.g. "Ctrl+Shift+D".
    std::function<QString()> shortcutText;
};

} // namespace kavel
