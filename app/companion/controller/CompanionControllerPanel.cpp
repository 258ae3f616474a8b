// The window "Kavelys Zuhause": made on the first showing, sized for the layout, lifted while
// pinned, its frame kept in the defaults, and dropped when the user closes it.
#include "companion/controller/CompanionController.h"

#include "companion/controller/CompanionDictation.h"
#include "companion/controller/CompanionPresenting.h"
#include "foundation/l10n/AppLocalization.h"
#include "foundation/l10n/Defaults.h"
#include "store/WorklogStoreSaving.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace kavel {

namespace {

// Minimum and content size of the full window and of the compact bar.
constexpr QSize fullMinimum{370, 520};
constexpr QSize fullSize{390, 680};
constexpr QSize compactMinimum{350, 100};
constexpr QSize compactSize{360, 100};

void centre(QWidget& window)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame(QPoint(), window.size());
    frame.moveCenter(screen->availableGeometry().center());
    window.move(frame.topLeft());
}

} // namespace

void CompanionController::show()
{
    if (!m_enabled)
        return;
    if (!m_desktopEnabled)
        setDesktopEnabled(true);
    if (!session()) {
        std::optional<QUuid> id;
        if (const CompanionSession* live = active())
            id = live->id;
        else if (const std::vector<CompanionSession> waiting = reviews(); !waiting.empty())
            id = waiting.front().id;
        setSelectedID(id);
        if (!id)
            newDraft(QString(), QString());
    }
    if (!m_panel) {
        QWidget* panel = presenter ? presenter->makePanel(*this) : nullptr;
        if (!panel)
            return;
        // Titled and closable, without a minimise button; the frame resizes it.
        panel->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                              | (m_pinned ? Qt::WindowStaysOnTopHint : Qt::Widget));
        panel->setObjectName(QStringLiteral("companionWindow"));
        panel->setAttribute(Qt::WA_DeleteOnClose, false);
        panel->installEventFilter(this);
        m_panel = panel;
        resizePanel();
        const std::optional<QByteArray> frame = m_defaults ? m_defaults->dataValue(frameKey) : std::nullopt;
        if (!frame || !panel->restoreGeometry(*frame))
            centre(*panel);
    }
    if (registerPanel)
        registerPanel(m_panel, m_windowID);
    m_panel->setWindowTitle(l10n(u"Kavelys Zuhause"));
    m_panel->show();
    m_panel->raise();
    m_panel->activateWindow();
}

QWidget* CompanionController::panel() const
{
    return m_panel;
}

void CompanionController::resizePanel()
{
    if (!m_panel)
        return;
    m_panel->setMinimumSize(m_compact ? compactMinimum : fullMinimum);
    m_panel->resize(m_compact ? compactSize : fullSize);
}

void CompanionController::applyPinned()
{
    if (!m_panel || m_panel->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == m_pinned)
        return;
    // A new stacking hint hides a shown window: show it again where it was.
    const bool shown = m_panel->isVisible();
    const QRect frame = m_panel->geometry();
    m_panel->setWindowFlag(Qt::WindowStaysOnTopHint, m_pinned);
    if (shown) {
        m_panel->setGeometry(frame);
        m_panel->show();
    }
}

void CompanionController::saveFrame()
{
    if (m_panel && m_defaults)
        m_defaults->setData(frameKey, m_panel->saveGeometry());
}

void CompanionController::windowWillClose(QWidget* window)
{
    if (!window || window != m_panel)
        return;
    if (navigationLocked() && m_dictation)
        m_dictation->cancel();
    saveFrame();
    m_panel->removeEventFilter(this);
    // A later showing makes a new window, which takes the kept frame.
    m_panel->deleteLater();
    m_panel = nullptr;
    if (removePanel)
        removePanel(m_windowID);
    storeSaving(m_store).flushPersistence();
}

bool CompanionController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_panel) {
        switch (event->type()) {
        case QEvent::Close:
            // Only a close the window lets happen; it is the last thing the window sees.
            QTimer::singleShot(0, this, [this, window = QPointer<QWidget>(m_panel)] {
                if (window && !window->isVisible())
                    windowWillClose(window);
            });
            break;
        case QEvent::Move:
        case QEvent::Resize:
            // Kept once the user lets go, not on every step of a drag.
            if (m_defaults) {
                if (!m_frameSave) {
                    m_frameSave = new QTimer(this);
                    m_frameSave->setSingleShot(true);
                    m_frameSave->setInterval(400);
                    connect(m_frameSave, &QTimer::timeout, this, &CompanionController::saveFrame);
                }
                m_frameSave->start();
            }
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace kavel
