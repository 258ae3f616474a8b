#pragma once

#include "ui/palette/PaletteColor.h"

#include <QFont>
#include <QString>

#include <functional>

class QLabel;
class QVBoxLayout;
class QWidget;

namespace kavel {

// The text sizes of the onboarding window, in layout units.
namespace OnboardingFont {
inline constexpr double caption = 10;
inline constexpr double callout = 12;
inline constexpr double headline = 13;
inline constexpr double title3 = 15;
inline constexpr double title2 = 17;
} // namespace OnboardingFont

// A card of the setup station and the summary: the content column (spacing 14) 20 in from a
// rounded outline on the panel colour; `column` receives the column to fill.
QWidget* onboardingCard(QVBoxLayout*& column, QWidget* parent);

// A label after a symbol whose text follows the language.
QWidget* symbolCaption(const QString& symbol, std::function<QString()> text, double size, QFont::Weight weight,
                       PaletteColor color, QWidget* parent);

// Gives the button the keyboard focus once the window it is in shows, and whenever it shows again.
void focusWhenShown(QWidget* button);

} // namespace kavel
