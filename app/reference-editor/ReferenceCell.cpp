/*
 * Measures and paints reference chips for a text document. ReferenceAttachment::format() stores
 * what measure() finds; layout reads it back through intrinsicSize(), and drawObject() puts the
 * chip's full height together again for paint(). The dark flag is read at drawing time and not
 * stored in the format.
 */
#include "reference-editor/ReferenceCell.h"

#include "reference-editor/ReferenceAttachment.h"
#include "ui/palette/ReferenceColors.h"

#include "foundation/core/Unicode.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace kavel {

namespace {

// The padding for both sides together: the label starts 6 in, which leaves 8 after it.
constexpr double horizontalPadding = 14;
constexpr double verticalPadding = 3;
constexpr double labelInset = 6;
constexpr double cornerRadius = 5;

QColor rgb(double r, double g, double b)
{
    return QColor::fromRgbF(float(r), float(g), float(b));
}

} // namespace

// An advance of 61.3, a height of 13.2 and a descent of 2.9 give a chip of 76 by 17 with descent
// 3.
ReferenceCell::Metrics ReferenceCell::measure(const QString& label, const QFont& font)
{
    const QFontMetricsF metrics(font);
    // As drawn: without the control characters paint() leaves out.
    return {QSizeF(std::ceil(metrics.horizontalAdvance(unicode::isolated(label))) + horizontalPadding,
                   std::ceil(metrics.height()) + verticalPadding),
            std::ceil(metrics.descent())};
}

QColor ReferenceCell::fill(std::optional<ReferenceColorToken> color, bool dark)
{
    if (!color)
        return dark ? rgb(0.27, 0.34, 0.20) : rgb(0.85, 0.92, 0.75);
    QColor c = baseColor(*color);
    c.setAlphaF(dark ? 0.46f : 0.22f);
    return c;
}

QColor ReferenceCell::labelColor(bool dark)
{
    return dark ? QColor(Qt::white) : rgb(0.12, 0.19, 0.12);
}

void ReferenceCell::paint(QPainter& painter, QPointF origin, double baseline, const QString& label, const QFont& font,
                          const Metrics& metrics, bool dark, std::optional<ReferenceColorToken> color)
{
    // The painter is the caller's, so its font, pen and render hints are put back at the end.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // One point less on each side keeps neighbouring chips apart: 76 by 17 is filled as 74 by 15.
    const QRectF shape = QRectF(origin, metrics.size).adjusted(1, 1, -1, -1);
    QPainterPath path;
    path.addRoundedRect(shape, cornerRadius, cornerRadius);
    painter.fillPath(path, fill(color, dark));
    painter.setFont(font);
    painter.setPen(labelColor(dark));
    painter.drawText(QPointF(origin.x() + labelInset, baseline), unicode::isolated(label));
    painter.restore();
}

QSizeF ReferenceCell::intrinsicSize(QTextDocument*, int, const QTextFormat& format)
{
    return ReferenceAttachment::objectSize(format);
}

void ReferenceCell::drawObject(QPainter* painter, const QRectF& rect, QTextDocument*, int, const QTextFormat& format)
{
    const std::optional<ReferenceAttachment> token = ReferenceAttachment::from(format);
    if (!painter || !token)
        return;
    // The document places the object on the baseline; the chip goes on below it by the font's
    // descent, inside the line, so that its label sits on the baseline of the text around it.
    const Metrics metrics{QSizeF(rect.width(), rect.height() + ReferenceAttachment::descent(format)),
                          ReferenceAttachment::descent(format)};
    // The rectangle's bottom is the baseline: a height of 14 plus a descent of 3 restores the 17
    // that measure() found.
    paint(*painter, rect.topLeft(), rect.bottom(), token->label(), token->font, metrics, m_dark, token->color);
}

} // namespace kavel
