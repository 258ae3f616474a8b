#pragma once

#include "ui/palette/PaletteColor.h"

#include <QImage>
#include <QWidget>

#include <optional>
#include <vector>

namespace kavel {

// A soft shadow under a card: the card's shape in a palette token at an opacity, blurred by
// `radius` and moved down by `offsetY`.
struct CardShadow {
    PaletteColor color;
    double opacity = 1;
    double radius = 0;
    double offsetY = 0;
};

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
    // Drawn by the surface the card sits on, since a shadow reaches beyond the card's own bounds.
    std::optional<CardShadow> shadow = std::nullopt;
};

class CardFrame;

// A widget that draws, behind its children, the shadows of the shadowed cards inside it; a card
// inside another card is shadowed by that card, the nearer surface.
class CardSurface : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    // The cards whose shadows this surface draws.
    std::vector<const CardFrame*> shadowedCards() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void paintShadows(QPainter& painter) const;
};

// A plain container that paints its look behind its children.
class CardFrame final : public CardSurface {
    Q_OBJECT
public:
    explicit CardFrame(CardLook look, QWidget* parent = nullptr);
    const CardLook& look() const { return m_look; }

    // Where the shadow falls in this card's coordinates; empty without a shadow.
    QRectF shadowRect() const;
    // Draws the shadow with the card's top left corner at `origin`.
    void paintShadow(QPainter& painter, QPointF origin) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    // A move, resize, show or hide repaints the surface where the shadow was and goes.
    bool event(QEvent* event) override;

private:
    void updateSurface();

    // The shadow of the card's shape at `shape`, kept for the next paint.
    const QImage& shadowOf(QSize shape) const;

    CardLook m_look;
    mutable QImage m_shadow;
    mutable QRgb m_shadowColor = 0;
    mutable QSize m_shadowSize;
};

} // namespace kavel
