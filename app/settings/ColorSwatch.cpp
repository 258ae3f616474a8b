/*
 * Paints a round, fixed-size colour button whose ring shows the selection and whose texts name the
 * colour.
 */
#include "settings/ColorSwatch.h"

#include "foundation/l10n/AppLocalization.h"
#include "ui/controls/SymbolImage.h"
#include "ui/palette/Palette.h"
#include "ui/palette/ReferenceColors.h"

#include <QPainter>

namespace kavel {

ColorSwatch::ColorSwatch(std::optional<ReferenceColorToken> token, QWidget* parent)
    : QAbstractButton(parent), m_token(token)
{
    setFixedSize(25, 25);
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    applyTexts();
}

void ColorSwatch::setSelected(bool selected)
{
    // The exchange stores the new state and returns the old one, so an unchanged state skips the
    // texts and the repaint.
    if (std::exchange(m_selected, selected) == selected)
        return;
    applyTexts();
    update();
}

void ColorSwatch::applyTexts()
{
    const QString name = m_token ? label(*m_token) : l10n(u"Neutral");
    setToolTip(name);
    setAccessibleName(name);
    setAccessibleDescription(m_selected ? l10n(u"Ausgewählt") : QString());
}

void ColorSwatch::paintEvent(QPaintEvent*)
{
    const AppearanceLook look = lookOf(*this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(rect());
    const double ring = m_selected ? 2 : 1;
    // The outline is inset by half its pen width, because a stroke is centred on its path: a
    // selected ring of 2 is inset by 1 and ends at the widget's edge.
    p.setPen(QPen((m_selected ? Palette::ink : Palette::line).resolve(look), ring));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(bounds.adjusted(ring / 2, ring / 2, -ring / 2, -ring / 2));
    QColor fill = m_token ? baseColor(*m_token) : Palette::paper.resolve(look);
    if (m_token)
        fill.setAlphaF(0.92f);
    // In the 25 by 25 widget the circle spans 2.5 to 22.5 on both axes.
    const QRectF circle(bounds.center() - QPointF(10, 10), QSizeF(20, 20));
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawEllipse(circle);
    if (!m_token)
        SymbolImage::paint(p, QRectF(circle.center() - QPointF(4, 4), QSizeF(8, 8)), u"minus",
                           Palette::soft.resolve(look));
    // The focus ring is painted last, so it lies over the selection ring.
    if (hasFocus()) {
        p.setPen(QPen(Palette::kavelDeep.resolve(look), 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(bounds.adjusted(1, 1, -1, -1));
    }
}

} // namespace kavel
