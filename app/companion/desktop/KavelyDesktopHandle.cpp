/*
 * Tells a click from a drag by pointer distance and answers through callbacks, any of which may be
 * empty. A left press stores the pointer and the window's origin as one pair, moves measure
 * against that pair, and the release picks between reporting a move and opening. The right button
 * goes straight to the menu and leaves this press state alone. The texts are rebuilt together from
 * the translations and the current hint.
 */
#include "companion/desktop/KavelyDesktopHandle.h"

#include "foundation/l10n/AppLocalization.h"
#include "foundation/l10n/FollowLanguage.h"

#include <QCursor>
#include <QEvent>
#include <QMenu>
#include <QMouseEvent>

#include <cmath>

namespace kavel {

KavelyDesktopHandle::KavelyDesktopHandle(Actions actions, QWidget* parent)
    : QAbstractButton(parent), m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("kavelyDesktopOpen"));
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::OpenHandCursor);
    // The mouse is handled below; what still clicks the button is an accessibility press.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_actions.open)
            m_actions.open();
    });
    followLanguage(this, [this] { retext(); });
}

QMenu* KavelyDesktopHandle::menu() const
{
    return m_menu;
}

void KavelyDesktopHandle::setHint(const QString& hint)
{
    if (hint == m_hint)
        return;
    m_hint = hint;
    retext();
}

void KavelyDesktopHandle::retext()
{
    const QString open = l10n(u"Kavelys Zuhause öffnen");
    setAccessibleName(open);
    setAccessibleDescription(l10n(u"Ziehen zum Verschieben. Rechtsklick für weitere Optionen."));
    setToolTip(QStringLiteral("Kavely · ") + m_hint + u'\n' + open);
}

void KavelyDesktopHandle::paintEvent(QPaintEvent*)
{
    // Nothing: the figure below shows through.
}

void KavelyDesktopHandle::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        popUpMenu();
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    // The pointer as the window system has it now: the event's position moves with the window.
    m_startMouse = QCursor::pos();
    m_startOrigin = window()->pos();
    m_pressed = true;
    m_dragged = false;
}

void KavelyDesktopHandle::mouseMoveEvent(QMouseEvent*)
{
    if (!m_pressed)
        return;
    const QPoint pointer = QCursor::pos();
    const QPoint d = pointer - m_startMouse;
    // Moving 3 across and 4 down gives 5 and starts a drag; exactly 4 is still a click. Once set,
    // the flag survives a return to the starting point, so such a release does not open anything.
    if (std::hypot(double(d.x()), double(d.y())) > dragThreshold)
        m_dragged = true;
    if (m_dragged)
        moveWindowTo(pointer);
}

void KavelyDesktopHandle::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_pressed)
        return;
    m_pressed = false;
    if (m_dragged) {
        // Take up the last pointer position first, so that `moved` finds the window where it
        // stays.
        moveWindowTo(QCursor::pos());
        if (m_actions.moved)
            m_actions.moved();
    } else if (m_actions.open) {
        m_actions.open();
    }
}

void KavelyDesktopHandle::moveWindowTo(QPoint pointer)
{
    // Measured from the press, not from the previous step, so skipped events add no drift: origin
    // (100, 100), pressed at (500, 300), pointer now at (510, 295) gives (110, 95).
    window()->move(m_startOrigin + (pointer - m_startMouse));
}

void KavelyDesktopHandle::popUpMenu()
{
    if (m_menu)
        m_menu->close();
    // popup() returns at once, so the menu has to outlive this call; it deletes itself on closing,
    // which also clears the guarded pointer.
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(l10n(u"Kavelys Zuhause öffnen"), this, [this] {
        if (m_actions.open)
            m_actions.open();
    });
    menu->addAction(l10n(u"Kavely ausschalten"), this, [this] {
        if (m_actions.disable)
            m_actions.disable();
    });
    m_menu = menu;
    menu->popup(QCursor::pos());
}

} // namespace kavel
