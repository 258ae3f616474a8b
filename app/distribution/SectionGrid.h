#pragma once

#include "ui/controls/AdaptiveGrid.h"

namespace kavel {

// The roadmap's section cards in as many equal columns of at least 270 as fit, 14 apart; each
// row as high as its highest card.
class SectionGrid final : public AdaptiveGrid {
    Q_OBJECT
public:
    static constexpr int minimumColumnWidth = 270;
    static constexpr int spacing = 14;

    explicit SectionGrid(QWidget* parent = nullptr)
        : AdaptiveGrid({minimumColumnWidth, 0, spacing, spacing, true}, parent)
    {
    }

    // The largest n >= 1 with n * 270 + (n - 1) * 14 not above `width`.
    static int columnCount(int width) { return AdaptiveGrid::columnCount(width, minimumColumnWidth, spacing); }

    void addCard(QWidget* card) { addCell(card); }
    const std::vector<QWidget*>& cards() const { return cells(); }
};

} // namespace kavel
