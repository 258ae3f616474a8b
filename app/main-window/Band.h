#pragma once

#include "ui/palette/PaletteColor.h"

#include <QWidget>

#include <optional>

namespace kavel {

// A strip filled with a palette colour, with optional hairlines along its top and bottom edges:
// the ground of the bars and banners.
class Band : public QWidget {
    Q_OBJECT
public:
    explicit Band(std::optional<PaletteColor> fill, QWidget* parent = nullptr);

    void setFill(std::optional<PaletteColor> fill, double opacity = 1);
    void setEdges(bool top, bool bottom);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<PaletteColor> m_fill;
    double m_opacity = 1;
    bool m_top = false;
    bool m_bottom = false;
};

} // namespace kavel
