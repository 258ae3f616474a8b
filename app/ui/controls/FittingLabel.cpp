#include "ui/controls/FittingLabel.h"

#include <QFontMetrics>

#include <algorithm>

namespace kavel {

namespace {

// Below this many pixels a figure is no longer read; a layout narrower than that is one to fix.
constexpr int smallestPixels = 10;

} // namespace

QFont fittingFont(QFont font, const QString& text, double width)
{
    // The screens' fonts are sized in pixels; measured in whole pixels, as the labels measure.
    for (int pixels = font.pixelSize(); pixels > 1; --pixels) {
        font.setPixelSize(pixels);
        if (QFontMetrics(font).horizontalAdvance(text) < int(width))
            return font;
    }
    font.setPixelSize(1);
    return font;
}

FittingLabel::FittingLabel(const QString& text, const QFont& font, QWidget* parent)
    : QLabel(text, parent), m_full(font)
{
    setTextFormat(Qt::PlainText);
    setFont(font);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize FittingLabel::sizeHint() const
{
    // Measured in the full font whatever the font drawn now, so that shrinking never moves the layout.
    const QMargins m = contentsMargins();
    return QSize(QFontMetrics(m_full).horizontalAdvance(text()) + 1, QFontMetrics(m_full).height()) +
           QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize FittingLabel::minimumSizeHint() const
{
    QFont smallest = m_full;
    smallest.setPixelSize(std::min(m_full.pixelSize(), smallestPixels));
    const QMargins m = contentsMargins();
    return QSize(QFontMetrics(smallest).horizontalAdvance(text()) + 1, QFontMetrics(m_full).height()) +
           QSize(m.left() + m.right(), m.top() + m.bottom());
}

void FittingLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    const QFont fitted = fittingFont(m_full, text(), contentsRect().width());
    if (fitted != font())
        setFont(fitted);
}

} // namespace kavel
