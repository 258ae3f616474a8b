/*
 * Draws a small icon button and runs the given action when it is clicked. The help text serves as
 * both tooltip and accessible name, since the button shows no words. Painting uses the bundled
 * symbol set where it knows the name and otherwise strokes a shape by hand.
 */
#include "timeline/day/SmallBlockButton.h"

#include "ui/controls/SymbolImage.h"
#include "ui/palette/Palette.h"

#include <QPainter>
#include <QPainterPath>

namespace kavel {

// The action must not be empty: it is called without a check, and calling an empty std::function
// throws.
SmallBlockButton::SmallBlockButton(QString symbol, const QString& helpText, std::function<void()> action,
                                   QWidget* parent)
    : QAbstractButton(parent), m_symbol(std::move(symbol))
{
    setToolTip(helpText);
    setAccessibleName(helpText);
    setFixedSize(24, 24);
    setCursor(Qt::ArrowCursor);
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
}

void SmallBlockButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor color = Palette::muted.resolve(*this);
    // A 10-pixel box with 7 on each side fills the 24-pixel square exactly.
    const QRectF box(7, 7, 10, 10);
    // The focus ring comes first because a known symbol returns early below.
    if (hasFocus()) {
        p.setPen(QPen(Palette::kavelDeep.resolve(*this), 1.4));
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 5, 5);
    }
    if (SymbolImage::isKnown(m_symbol)) {
        SymbolImage::paint(p, box, m_symbol, color);
        return;
    }
    // The two symbols the bundled set lacks, drawn as strokes at the symbol's 9-point size.
    p.setPen(QPen(color, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath path;
    // The else branch takes any other name the set lacks, so a new unknown symbol would show up as
    // the arrow.
    if (m_symbol == u"text.alignleft") {
        path.moveTo(box.left(), box.top() + 1);
        path.lineTo(box.right(), box.top() + 1);
        path.moveTo(box.left(), box.center().y());
        path.lineTo(box.right() - 3, box.center().y());
        path.moveTo(box.left(), box.bottom() - 1);
        path.lineTo(box.right() - 1, box.bottom() - 1);
    } else {
        // arrow.turn.down.left: down from the top right, then left, with the arrow head.
        path.moveTo(box.right(), box.top());
        path.lineTo(box.right(), box.center().y() + 2);
        path.lineTo(box.left() + 1, box.center().y() + 2);
        path.moveTo(box.left() + 4, box.center().y() - 1);
        path.lineTo(box.left() + 1, box.center().y() + 2);
        path.lineTo(box.left() + 4, box.center().y() + 5);
    }
    p.drawPath(path);
}

} // namespace kavel
