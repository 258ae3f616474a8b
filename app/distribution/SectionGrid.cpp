#include "distribution/SectionGrid.h"

#include <QLayout>

#include <algorithm>

namespace kavel {

namespace {
int cardHeight(const QWidget& card, int width)
{
    const int h = card.hasHeightForWidth() ? card.heightForWidth(width) : card.sizeHint().height();
    return std::max(h, card.minimumHeight());
}
} // namespace

SectionGrid::SectionGrid(QWidget* parent)
    : QWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int SectionGrid::columnCount(int width)
{
    return std::max(1, (width + spacing) / (minimumColumnWidth + spacing));
}

void SectionGrid::addCard(QWidget* card)
{
    card->setParent(this);
    m_cards.push_back(card);
    updateGeometry();
}

int SectionGrid::arrange(int width, bool apply) const
{
    const int n = columnCount(width);
    const int columnWidth = std::max(1, (width - (n - 1) * spacing) / n);
    int y = 0;
    for (std::size_t row = 0; row * n < m_cards.size(); ++row) {
        int rowHeight = 0;
        for (std::size_t i = row * n; i < std::min(m_cards.size(), (row + 1) * n); ++i)
            rowHeight = std::max(rowHeight, cardHeight(*m_cards[i], columnWidth));
        if (row > 0)
            y += spacing;
        if (apply) {
            for (std::size_t i = row * n; i < std::min(m_cards.size(), (row + 1) * n); ++i)
                m_cards[i]->setGeometry(int(i - row * n) * (columnWidth + spacing), y, columnWidth, rowHeight);
        }
        y += rowHeight;
    }
    return y;
}

QSize SectionGrid::sizeHint() const
{
    return QSize(minimumColumnWidth, heightForWidth(minimumColumnWidth));
}

QSize SectionGrid::minimumSizeHint() const
{
    return QSize(0, 0);
}

int SectionGrid::heightForWidth(int width) const
{
    return arrange(width, false);
}

void SectionGrid::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    arrange(width(), true);
}

} // namespace kavel
