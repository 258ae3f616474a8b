#pragma once

#include "ui/palette/PaletteColor.h"

#include <QWidget>

#include <optional>

namespace kavel {

// How a card of the roadmap window is filled and outlined; colours are palette tokens at an
// opacity, resolved in the look the card is drawn in.
struct CardLook {
    PaletteColor fill;
    double fillOpacity = 1;
    // A left-to-right gradient from the fill to this colour.
    std::optional<PaletteColor> gradientTo = std::nullopt;
    double gradientOpacity = 1;
    std::optional<PaletteColor> outline = std::nullopt;
    double outlineOpacity = 1;
    double radius = 0;
    // A hairline in the line colour along the bottom edge (header and tab bar).
    bool hairlineBelow = false;
};

// A plain container that paints its look behind its children.
class CardFrame final : public QWidget {
    Q_OBJECT
public:
    explicit CardFrame(CardLook look, QWidget* parent = nullptr);
    const CardLook& look() const { return m_look; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CardLook m_look;
};

} // namespace kavel
