#pragma once

#include "ui/palette/PaletteColor.h"

#include <QFont>
#include <QMargins>
#include <QString>

#include <cstdint>
#include <initializer_list>
#include <optional>

class QLabel;
class QPushButton;
class QWidget;

namespace kavel {

class CompanionController;
class KavelIconButton;

// The fonts, labels and buttons the parts of the companion window share.
namespace CompanionControls {

QFont sized(double points, bool bold = false);
QFont caption();
// A wrapping label, in the colour given or the ink it inherits.
QLabel* label(const QString& text, const QFont& font, QWidget* parent, std::optional<PaletteColor> colour = {});
// A borderless button in caption size.
QPushButton* textButton(const QString& text, QWidget* parent, const QString& name = {});
KavelIconButton* iconButton(const QString& symbol, const QString& name, const QString& accessible, QWidget* parent);
// Lays the widgets out in a row on `host`, a flexible space before the one at `stretchAt`.
void fillRow(QWidget& host, int spacing, QMargins margins, std::initializer_list<QWidget*> widgets, int stretchAt = -1);
// Shows or hides the widget. A focus inside a widget that goes is dropped, not passed on to the
// next control, which would then wear a focus frame the user never asked for.
void setShown(QWidget& widget, bool shown);
// Two minutes of the day as "09:00–10:00".
QString range(std::int64_t start, std::int64_t end);
// A rounded background for the widget, which has an object name.
void fill(QWidget* host, const QColor& colour, int radius = 0);
// The microphone's level as the dictation reports it; nothing records without one.
double inputLevel(const CompanionController& controller);

// A yes or no in an inputs text.
inline QString flag(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

// The level bar counts in thousandths: a progress bar holds whole numbers only.
constexpr int levelSteps = 1000;
int levelValue(double level);

} // namespace CompanionControls

} // namespace kavel
