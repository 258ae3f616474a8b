#pragma once

#include "ui/palette/PaletteColor.h"

#include <QFont>
#include <QString>

#include <functional>
#include <optional>

class QLabel;
class QWidget;

namespace kavel {

// A plain-text label in the application font, drawn in a palette token that follows the look of
// the widget it lands in: picked again on a live switch of the appearance or a move into a
// window of the other look.
QLabel* tokenLabel(QWidget* parent, double size, QFont::Weight weight, PaletteColor color,
                   const QString& objectName = {});
// The same, wrapping its text at word boundaries.
QLabel* wrappedTokenLabel(QWidget* parent, double size, QFont::Weight weight, PaletteColor color,
                          const QString& objectName = {});
// A label showing `text` in the system font at `size`, in a palette token as tokenLabel draws it
// (the label's own text colour when none).
QLabel* overlayLabel(const QString& text, double size, QFont::Weight weight = QFont::Normal,
                     std::optional<PaletteColor> color = std::nullopt, QWidget* parent = nullptr);
// The same in a font of the caller's.
QLabel* overlayLabel(const QString& text, const QFont& font, std::optional<PaletteColor> color, QWidget* parent);
// The same, wrapping its text at word boundaries.
QLabel* wrappedOverlayLabel(const QString& text, const QFont& font, std::optional<PaletteColor> color, QWidget* parent);
// A wrapping token label whose text is rendered anew whenever the interface language changes.
QLabel* languageLabel(std::function<QString()> text, double size, QFont::Weight weight, PaletteColor color,
                      QWidget* parent);
// Another token for a label made by tokenLabel.
void setLabelColor(QLabel& label, PaletteColor color);
// A named symbol drawn before the label's first line in the label's colour (empty: none), for a
// label made by tokenLabel; the text itself stays the plain text.
void setLabelSymbol(QLabel& label, const QString& symbol);

} // namespace kavel
