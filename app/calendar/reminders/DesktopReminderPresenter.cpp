/*
 * Keeps one frameless window and one card for the current reminder. The window is created on the
 * first show and then reused, while a changed or hidden reminder gets a new card. Shape and
 * desktop membership are applied before the window becomes visible, and the position follows from
 * the fixed window size and the screen's available area.
 */
#include "calendar/reminders/DesktopReminderPresenter.h"

#include "calendar/reminders/ReminderCard.h"
#include "foundation/l10n/AppLocalization.h"
#include "ui/appearance/AppAppearanceModifier.h"
#include "ui/window/X11DesktopWindow.h"

#include <QGuiApplication>
#include <QPainterPath>
#include <QScreen>
#include <QVBoxLayout>

namespace kavel {

ReminderPanel::ReminderPanel()
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
{
    setObjectName(QStringLiteral("reminderNudgeWindow"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    // shapeCorners reads this attribute back to decide whether the window still needs a mask.
    if (x11Compositing())
        setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(width, height);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void ReminderPanel::joinAllDesktops()
{
    // winId() creates the native window if there is none yet, which is what lets this run before
    // the first show.
    x11JoinAllDesktops(winId());
}

void ReminderPanel::shapeCorners()
{
    if (testAttribute(Qt::WA_TranslucentBackground))
        return;
    QPainterPath path;
    path.addRoundedRect(QRectF(0, 0, width, height), ReminderCard::cornerRadius, ReminderCard::cornerRadius);
    setMask(QRegion(path.toFillPolygon().toPolygon()));
}

DesktopReminderPresenter::DesktopReminderPresenter(std::function<bool()> reduceMotion)
    : m_reduceMotion(std::move(reduceMotion))
{
}

DesktopReminderPresenter::~DesktopReminderPresenter() = default;

void DesktopReminderPresenter::show(const ReminderDecision& decision, std::function<void()> open,
                                    std::function<void()> snooze, std::function<void()> pause)
{
    // The same reminder on screen keeps its card (and its arrival); it only follows the screen.
    if (m_panel && m_panel->isVisible() && m_decision == decision) {
        position();
        return;
    }
    if (!m_panel) {
        m_panel = std::make_unique<ReminderPanel>();
        appAppearance(*m_panel);
    }
    m_panel->setWindowTitle(l10n(u"Offene Zeit"));
    if (m_card) {
        // Deletion waits for the event loop, so the old card is hidden now to keep it out of the
        // layout beside its successor.
        m_card->hide();
        // A card may be replaced from inside one of its own buttons.
        m_card->deleteLater();
    }
    m_card = new ReminderCard(decision, std::move(open), std::move(snooze), std::move(pause),
                              m_reduceMotion && m_reduceMotion(), m_panel.get());
    m_panel->layout()->addWidget(m_card);
    m_decision = decision;
    position();
    m_panel->shapeCorners();
    m_panel->joinAllDesktops();
    m_panel->show();
    m_panel->raise();
}

void DesktopReminderPresenter::hide()
{
    if (m_panel)
        m_panel->hide();
}

void DesktopReminderPresenter::position()
{
    // Falls back from the window's screen to the primary one, then to the first listed; with none
    // the window stays where it is.
    QScreen* screen = m_panel->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen && !QGuiApplication::screens().isEmpty())
        screen = QGuiApplication::screens().front();
    if (!screen)
        return;
    const QRect visible = screen->availableGeometry();
    // An available area of 1920 by 1040 at the origin gives x = 1920 - 390 - 20 = 1510 and y =
    // 1040 - 238 - 20 = 782.
    m_panel->move(visible.x() + visible.width() - ReminderPanel::width - 20,
                  visible.y() + visible.height() - ReminderPanel::height - 20);
}

} // namespace kavel
