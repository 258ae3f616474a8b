#include "calendar/reminders/DesktopReminderPresenter.h"

#include "calendar/reminders/ReminderCard.h"
#include "foundation/l10n/AppLocalization.h"
#include "ui/appearance/AppAppearanceModifier.h"
#include "ui/window/X11Atoms.h"

#include <QGuiApplication>
#include <QPainterPath>
#include <QScreen>
#include <QVBoxLayout>

namespace kavel {

namespace {

// Whether a compositing manager runs on the first screen: only then may a window be see-through.
bool compositing()
{
    xcb_connection_t* connection = x11Connection();
    if (!connection)
        return false;
    return x11SelectionOwned(connection, "_NET_WM_CM_S0");
}

} // namespace

ReminderPanel::ReminderPanel()
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
{
    setObjectName(QStringLiteral("reminderNudgeWindow"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    if (compositing())
        setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(width, height);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void ReminderPanel::joinAllDesktops()
{
    xcb_connection_t* connection = x11Connection();
    if (!connection)
        return;
    const auto window = static_cast<xcb_window_t>(winId());
    const std::uint32_t allDesktops = 0xFFFFFFFF;
    const xcb_atom_t desktop = x11Atom(connection, "_NET_WM_DESKTOP");
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, desktop, XCB_ATOM_CARDINAL, 32, 1, &allDesktops);
    // A window manager that already manages the window takes the change as a request.
    xcb_client_message_event_t message = {};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = desktop;
    message.data.data32[0] = allDesktops;
    message.data.data32[1] = 1;
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    xcb_send_event(connection, 0, screen->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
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
    QScreen* screen = m_panel->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen && !QGuiApplication::screens().isEmpty())
        screen = QGuiApplication::screens().front();
    if (!screen)
        return;
    const QRect visible = screen->availableGeometry();
    m_panel->move(visible.x() + visible.width() - ReminderPanel::width - 20,
                  visible.y() + visible.height() - ReminderPanel::height - 20);
}

} // namespace kavel
