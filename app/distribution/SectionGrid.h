#pragma once

#include <QWidget>

#include <vector>

namespace kavel {

// The roadmap's section cards in as many equal columns of at least 270 as fit, 14 apart; each
// row as high as its highest card.
class SectionGrid final : public QWidget {
    Q_OBJECT
public:
    static constexpr int minimumColumnWidth = 270;
    static constexpr int spacing = 14;

    explicit SectionGrid(QWidget* parent = nullptr);

    // The largest n >= 1 with n * 270 + (n - 1) * 14 not above `width`.
    static int columnCount(int width);

    void addCard(QWidget* card);
    const std::vector<QWidget*>& cards() const { return m_cards; }
    int columns() const { return columnCount(width()); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Lays the cards out at `width`; returns the height they take. Moves them only when `apply`.
    int arrange(int width, bool apply) const;

    std::vector<QWidget*> m_cards;
};

} // namespace kavel
