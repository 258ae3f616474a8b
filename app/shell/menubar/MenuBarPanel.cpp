#include "shell/menubar/MenuBarPanel.h"

#include "calendar/meetings/MeetingAgendaService.h"
#include "calendar/model/CalendarService.h"
#include "foundation/l10n/AppLocalization.h"
#include "onboarding/model/OnboardingState.h"
#include "store/WorklogStore.h"
#include "ui/window/WindowActivation.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace kavel {

namespace {

// The panel's own window: it goes away on Escape and on losing the focus.
class PanelWindow final : public QWidget {
public:
    PanelWindow() : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    {
        setObjectName(QStringLiteral("menuBarPanel"));
        setAttribute(Qt::WA_DeleteOnClose);
        retitle();
        connect(&AppLocalization::shared(), &AppLocalization::languageChanged, this, &PanelWindow::retitle);
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Escape) {
            close();
            return;
        }
        QWidget::keyPressEvent(event);
    }
    void changeEvent(QEvent* event) override
    {
        if (event->type() == QEvent::ActivationChange && m_wasActive && !isActiveWindow())
            close();
        if (event->type() == QEvent::ActivationChange)
            m_wasActive = m_wasActive || isActiveWindow();
        QWidget::changeEvent(event);
    }

private:
    void retitle() { setWindowTitle(QStringLiteral("KavelWorklog \u00B7 ") + l10n(u"Heute")); }
    // Only a panel that had the focus closes when it goes; one shown without it stays.
    bool m_wasActive = false;
};

} // namespace

QPoint MenuBarPanel::placement(const QRect& icon, QPoint cursor, QSize panel, const QRect& available)
{
    QPoint origin;
    if (icon.isValid() && !icon.isEmpty()) {
        // Below an icon in the upper half of the screen, above one in the lower half.
        const bool below = icon.center().y() < available.center().y();
        origin = QPoint(icon.center().x() - panel.width() / 2, below ? icon.bottom() + 1 : icon.top() - panel.height());
    } else {
        origin = QPoint(cursor.x() - panel.width() / 2, cursor.y() + 1);
        if (origin.y() + panel.height() > available.bottom() + 1)
            origin.setY(cursor.y() - panel.height());
    }
    const int maxX = std::max(available.left(), available.right() + 1 - panel.width());
    const int maxY = std::max(available.top(), available.bottom() + 1 - panel.height());
    return {std::clamp(origin.x(), available.left(), maxX), std::clamp(origin.y(), available.top(), maxY)};
}

MenuBarPanel::MenuBarPanel(WorklogStore& store, MeetingAgendaService& meetings, MenuBarContentServices services,
                           QObject* parent)
    : QObject(parent), m_store(store), m_meetings(meetings), m_services(std::move(services))
{
    // Another calendar chosen while the panel shows is read at once.
    if (const std::shared_ptr<CalendarService>& calendars = m_meetings.connection()) {
        connect(calendars.get(), &CalendarService::selectedCalendarIdentifierChanged, this, [this] {
            if (isOpen())
                m_meetings.refresh(m_store.busy(), true);
        });
    }
}

MenuBarPanel::~MenuBarPanel()
{
    delete m_window;
}

bool MenuBarPanel::isOpen() const
{
    return m_window && m_window->isVisible();
}

MenuBarContent* MenuBarPanel::content() const
{
    return m_window ? m_window->findChild<MenuBarContent*>() : nullptr;
}

void MenuBarPanel::open(const QRect& icon)
{
    if (isOpen()) {
        raiseWindow(m_window, {takePendingActivationToken()});
        return;
    }
    const std::shared_ptr<OnboardingState>& introduction = m_store.introduction();
    const bool practice = practiceContent && introduction && introduction->isPresented();
    if (!practice)
        m_meetings.refresh(false, true);
    delete m_window;
    auto* window = new PanelWindow;
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    QWidget* content = practice ? practiceContent(window) : nullptr;
    layout->addWidget(content ? content : new MenuBarContent(m_store, m_meetings, m_services, window));
    layout->setSizeConstraint(QLayout::SetFixedSize);
    m_window = window;
    window->adjustSize();
    const QPoint cursor = QCursor::pos();
    QScreen* screen = QGuiApplication::screenAt(icon.isValid() ? icon.center() : cursor);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen)
        window->move(placement(icon, cursor, window->size(), screen->availableGeometry()));
    raiseWindow(window, {takePendingActivationToken()});
}

void MenuBarPanel::toggle(const QRect& icon)
{
    if (isOpen())
        close();
    else
        open(icon);
}

void MenuBarPanel::close()
{
    if (m_window)
        m_window->close();
}

} // namespace kavel
