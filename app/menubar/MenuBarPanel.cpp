#include "menubar/MenuBarPanel.h"

#include "calendar/meetings/MeetingAgendaService.h"
#include "calendar/model/CalendarService.h"
#include "foundation/l10n/AppLocalization.h"
#include "onboarding/model/OnboardingState.h"
#include "store/WorklogStoreActivity.h"
#include "store/WorklogStoreIntroduction.h"
#include "ui/window/WindowActivation.h"
#include "ui/window/WindowCloseKeys.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

#include <functional>

#include <algorithm>

namespace kavel {

namespace {

// The panel's own window: it goes away with the keys that close every secondary window and on
// losing the focus.
class PanelWindow final : public QWidget {
public:
    PanelWindow() : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    {
        setObjectName(QStringLiteral("menuBarPanel"));
        setAttribute(Qt::WA_DeleteOnClose);
        closeWithKeys(*this);
        retitle();
        connect(&AppLocalization::shared(), &AppLocalization::languageChanged, this, &PanelWindow::retitle);
    }
    // While the content is exchanged, a focus lost on the way does not close the panel.
    void exchange(const std::function<void()>& replace)
    {
        const bool active = isActiveWindow();
        m_exchanging = true;
        replace();
        m_exchanging = false;
        if (active && !isActiveWindow())
            activateWindow();
    }

protected:
    void changeEvent(QEvent* event) override
    {
        if (event->type() == QEvent::ActivationChange && m_wasActive && !isActiveWindow() && !m_exchanging)
            close();
        if (event->type() == QEvent::ActivationChange)
            m_wasActive = m_wasActive || isActiveWindow();
        QWidget::changeEvent(event);
    }

private:
    void retitle() { setWindowTitle(QStringLiteral("KavelWorklog \u00B7 ") + l10n(u"Heute")); }
    // Only a panel that had the focus closes when it goes; one shown without it stays.
    bool m_wasActive = false;
    bool m_exchanging = false;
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
                m_meetings.refresh(storeActivity(m_store).busy(), true);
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
    if (!m_window)
        return nullptr;
    if (m_content)
        return m_content;
    // The practice content holds its own agenda; an old content waiting for deletion does not count.
    QLayoutItem* item = m_window->layout() ? m_window->layout()->itemAt(0) : nullptr;
    QWidget* shown = item ? item->widget() : nullptr;
    return shown ? shown->findChild<MenuBarContent*>() : nullptr;
}

void MenuBarPanel::open(const QRect& icon)
{
    if (isOpen()) {
        raiseWindow(m_window, {takePendingActivationToken()});
        return;
    }
    delete m_window;
    auto* window = new PanelWindow;
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    m_window = window;
    fill();
    // The introduction that begins or ends while the panel shows changes what it shows.
    if (const std::shared_ptr<OnboardingState>& introduction = storeIntroduction(m_store).introduction())
        connect(introduction.get(), &OnboardingState::isPresentedChanged, window, [this] { fill(); });
    window->adjustSize();
    const QPoint cursor = QCursor::pos();
    QScreen* screen = QGuiApplication::screenAt(icon.isValid() ? icon.center() : cursor);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen)
        window->move(placement(icon, cursor, window->size(), screen->availableGeometry()));
    raiseWindow(window, {takePendingActivationToken()});
}

bool MenuBarPanel::showsPractice() const
{
    const std::shared_ptr<OnboardingState>& introduction = storeIntroduction(m_store).introduction();
    return practiceContent && introduction && introduction->isPresented();
}

void MenuBarPanel::fill()
{
    if (!m_window)
        return;
    const bool practice = showsPractice();
    QLayout* layout = m_window->layout();
    if (layout->count() > 0 && m_showsPractice == practice)
        return;
    static_cast<PanelWindow*>(m_window.data())->exchange([&] {
        while (QLayoutItem* item = layout->takeAt(0)) {
            // A button of the old content may be what ended the introduction.
            if (QWidget* old = item->widget()) {
                old->hide();
                old->deleteLater();
            }
            delete item;
        }
        if (!practice)
            m_meetings.refresh(false, true);
        QWidget* content = practice ? practiceContent(m_window) : nullptr;
        m_showsPractice = practice && content;
        m_content = content ? nullptr : new MenuBarContent(m_store, m_meetings, m_services, m_window);
        layout->addWidget(content ? content : m_content.data());
        // The fixed-size layout fits the window to the new content now, inside the exchange.
        layout->activate();
    });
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
