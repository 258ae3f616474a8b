/*
 * Draws a ring in a sibling widget that lies around its target. An event filter on the target
 * calls place() whenever the target's geometry, stacking, visibility or parent changes, and each
 * paint asks the colour function anew.
 */
#include "ui/controls/FocusHalo.h"

#include <QEvent>
#include <QPainter>

namespace kavel {

FocusHalo::FocusHalo(QWidget& target, double cornerRadius, std::function<QColor()> colour)
    : QWidget(target.parentWidget()), m_target(&target), m_cornerRadius(cornerRadius), m_colour(std::move(colour))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    target.installEventFilter(this);
    place();
    show();
}

bool FocusHalo::eventFilter(QObject* object, QEvent* event)
{
    if (object == m_target) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::ZOrderChange:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::ParentChange:
            place();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(object, event);
}

void FocusHalo::place()
{
    if (!m_target)
        return;
    // Changing the parent hides a widget, so this has to come before setVisible() below.
    if (parentWidget() != m_target->parentWidget())
        setParent(m_target->parentWidget());
    // The margin is 4: a target of 100 by 30 at (10, 10) gets a halo of 108 by 38 at (6, 6).
    constexpr int margin = gap + ringWidth;
    setGeometry(m_target->geometry().adjusted(-margin, -margin, margin, margin));
    setVisible(m_target->isVisible() && parentWidget());
    raise();
}

void FocusHalo::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(m_colour(), ringWidth));
    p.setBrush(Qt::NoBrush);
    // A pen is centred on its path, so half its width is kept inside the widget. A corner radius
    // of 9 gives a ring radius of 9 + 2 + 1 = 12.
    const double inset = ringWidth / 2.0;
    const double radius = m_cornerRadius + gap + inset;
    p.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), radius, radius);
}

} // namespace kavel
