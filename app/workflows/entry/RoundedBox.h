#pragma once

#include "ui/palette/PaletteColor.h"

#include <QWidget>

#include <optional>

namespace kavel {

// A plain container drawn as a filled rounded rectangle, optionally outlined: the boxes of the
// entry forms (title, note, previews, cards). Its layout is the caller's.
class RoundedBox final : public QWidget {
public:
    RoundedBox(PaletteColor fill, double radius, std::optional<PaletteColor> border = std::nullopt,
               double borderWidth = 1, QWidget* parent = nullptr);

    void setFill(PaletteColor fill);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PaletteColor m_fill;
    double m_radius;
    std::optional<PaletteColor> m_border;
    double m_borderWidth;
};

} // namespace kavel
