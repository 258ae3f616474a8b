#include "ui/controls/SymbolView.h"

#include "ui/controls/SymbolImage.h"

#include <QPainter>

namespace kavel {

SymbolView::SymbolView(const QString& symbol, int side, PaletteColor color, QWidget* parent)
    : QWidget(parent), m_symbol(symbol), m_color(color)
{
    setFixedSize(side, side);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SymbolView::setSymbol(const QString& symbol)
{
    if (symbol == m_symbol)
        return;
    m_symbol = symbol;
    update();
}

void SymbolView::setColor(PaletteColor color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

void SymbolView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    SymbolImage::paint(p, QRectF(rect()), m_symbol, m_color.resolve(*this));
}

} // namespace kavel
