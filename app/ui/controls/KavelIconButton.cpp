/*
 * Paints a symbol centred on the background its style gives. The size hint and the painting both
 * derive the symbol's side from the style's font through symbolSide(), so at its hinted size the
 * symbol fills the button exactly.
 */
#include "ui/controls/KavelIconButton.h"

#include "ui/controls/ButtonKeys.h"
#include "ui/controls/ControlAccessibility.h"
#include "ui/controls/SymbolImage.h"

#include <QEnterEvent>
#include <QFontInfo>
#include <QKeyEvent>
#include <QPainter>

#include <utility>

namespace kavel {

namespace {

// A symbol is drawn a little larger than the font's pixel size, as a glyph with its bearings.
int symbolSide(const QFont& font)
{
    // QFontInfo reports the pixel size in use even for a font set in points, where
    // QFont::pixelSize() returns -1. A size of 13 gives a side of 15.
    return QFontInfo(font).pixelSize() + 2;
}

} // namespace

KavelIconButton::KavelIconButton(const QString& symbol, QWidget* parent)
    : QAbstractButton(parent), m_symbol(symbol)
{
    installControlAccessibility();
    setAttribute(Qt::WA_Hover);
    // Tab reaches the button, while a click leaves the focus where it was.
    setFocusPolicy(Qt::TabFocus);
}

void KavelIconButton::setSymbol(const QString& symbol)
{
    // The size hint does not depend on the symbol, so a repaint is enough and the layout is left
    // alone.
    if (std::exchange(m_symbol, symbol) != symbol)
        update();
}

QSize KavelIconButton::sizeHint() const
{
    const int side = symbolSide(buttonStyle().makeBody(false, lookOf(*this)).font);
    return QSize(side, side);
}

void KavelIconButton::paintEvent(QPaintEvent*)
{
    const AppearanceLook look = lookOf(*this);
    const ButtonBody body = buttonStyle().makeBody(isDown(), look);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Set before anything is drawn, so background, symbol and focus ring fade together.
    p.setOpacity(body.opacity);
    const QRectF bounds = QRectF(rect());
    body.paintBackground(p, bounds);
    const int side = symbolSide(body.font);
    const QRectF symbolRect(bounds.center().x() - side / 2.0, bounds.center().y() - side / 2.0, side, side);
    SymbolImage::paint(p, symbolRect, m_symbol, body.shifted(body.foreground));
    if (hasFocus()) {
        p.setPen(QPen(body.foreground, 1.5));
        p.setBrush(Qt::NoBrush);
        // Inset by half the pen's 1.5, which keeps the whole stroke inside the button.
        p.drawRoundedRect(bounds.adjusted(0.75, 0.75, -0.75, -0.75), body.cornerRadius, body.cornerRadius);
    }
}

void KavelIconButton::enterEvent(QEnterEvent* event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void KavelIconButton::leaveEvent(QEvent* event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void KavelIconButton::keyPressEvent(QKeyEvent* event)
{
    if (clickOnReturn(*this, *event)) {
        // An accepted key does not travel on to the parent widget.
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

} // namespace kavel
