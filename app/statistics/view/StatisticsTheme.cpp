#include "statistics/view/StatisticsTheme.h"

#include "ui/controls/ButtonBody.h"

#include <QWidget>

namespace kavel {

QColor StatisticsTheme::ChartColor::resolve(const QWidget& widget) const
{
    return pair.resolve(lookOf(widget), opacity);
}

QColor StatisticsTheme::ChartColor::resolve(const QWidget& widget, double further) const
{
    return pair.resolve(lookOf(widget), opacity * further);
}

PaletteColor StatisticsTheme::tokenColor(ReferenceColorToken token)
{
    switch (token) {
    case ReferenceColorToken::sage: return sage;
    case ReferenceColorToken::moss: return moss;
    case ReferenceColorToken::ochre: return ochre;
    case ReferenceColorToken::clay: return clay;
    case ReferenceColorToken::blue: return blue;
    case ReferenceColorToken::plum: return plum;
    }
    return sage;
}

void StatisticsTheme::paintSurface(QPainter& painter, const QWidget& widget, const QRectF& rect, PaletteColor fill,
                                   PaletteColor edge, double borderWidth, double cornerRadius)
{
    ButtonBody body;
    body.fill = fill.resolve(widget);
    body.border = edge.resolve(widget);
    body.borderWidth = borderWidth;
    body.cornerRadius = cornerRadius;
    body.paintBackground(painter, rect);
}

} // namespace kavel
