#pragma once

class QWidget;

namespace kavel {

class AppAppearance;

// Makes a window's content ask for the look of the appearance's colorScheme, and keeps it so:
// the palette of that look, or, in the system mode, the application's own (which follows the
// desktop).
class AppAppearanceModifier {
public:
    AppAppearanceModifier() = delete;
    static void apply(QWidget& content, AppAppearance& appearance);
};

// The modifier with the shared appearance.
void appAppearance(QWidget& content);

} // namespace kavel
