/*
 * Draws the rounded card background of the overlays and keeps a host widget stretched over its
 * parent with at most one current overlay inside. Setting an overlay retires the previous one
 * before the new one is adopted, sized to the host and shown.
 */
#include "workflows/reports/OverlayParts.h"

#include "ui/controls/ParentCover.h"
#include "ui/controls/WorklogOverlay.h"

#include <QPainter>
#include <QPainterPath>

namespace kavel {

RoundedPanel::RoundedPanel(PaletteColor fill, std::optional<PaletteColor> outline, double radius, QWidget* parent,
                           double outlineWidth, double fillOpacity)
    : QWidget(parent), m_fill(fill), m_outline(outline), m_radius(radius), m_outlineWidth(outlineWidth),
      m_fillOpacity(fillOpacity)
{
    // Cards take the width of the column they stand in.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void RoundedPanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half the outline lies on either side of the rectangle's edge, so the inset keeps an outline
    // of 2 inside the widget by moving the edge in by 1.
    const double inset = m_outline ? m_outlineWidth / 2 : 0;
    const QRectF r = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    QColor fill = m_fill.resolve(*this);
    // Multiplies the colour's own alpha instead of replacing it: an alpha of 0.5 with an opacity
    // of 0.5 paints at 0.25. The outline is not affected.
    fill.setAlphaF(float(fill.alphaF() * m_fillOpacity));
    p.setBrush(fill);
    p.setPen(m_outline ? QPen(m_outline->resolve(*this), m_outlineWidth) : QPen(Qt::NoPen));
    p.drawRoundedRect(r, m_radius, m_radius);
}

OverlayHost::OverlayHost(QWidget* parent) : QWidget(parent)
{
    // The whole parent, whatever lays it out, and left where it stands among its siblings.
    auto* cover = new ParentCover(this, [this] {
        if (parentWidget())
            setGeometry(parentWidget()->rect());
    });
    cover->apply();
}

void OverlayHost::setOverlay(WorklogOverlay* overlay)
{
    // The pointer is a QPointer, so an overlay destroyed elsewhere reads as null here and is not
    // touched again.
    if (m_overlay) {
        WorklogOverlay* old = m_overlay;
        old->hide();
        old->setParent(nullptr);
        old->deleteLater();
    }
    m_overlay = overlay;
    if (overlay) {
        overlay->setParent(this);
        overlay->setGeometry(rect());
        overlay->show();
    }
}


} // namespace kavel
