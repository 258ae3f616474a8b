#include "shell/RoadmapWindowController.h"

#include "distribution/RoadmapStandaloneView.h"
#include "foundation/l10n/AppLocalization.h"
#include "foundation/l10n/FollowLanguage.h"
#include "shell/WindowRegistry.h"
#include "ui/controls/BackgroundWindowDrag.h"
#include "ui/window/ScreenFit.h"
#include "ui/window/WindowCloseKeys.h"

#include <QGuiApplication>
#include <QLocale>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace kavel {

RoadmapWindowController::RoadmapWindowController(std::function<bool()> reduceMotion, ResourceBundle bundle)
    : m_reduceMotion(std::move(reduceMotion)), m_bundle(std::move(bundle))
{
}

RoadmapWindowController::~RoadmapWindowController()
{
    delete m_window.data();
}

void RoadmapWindowController::show()
{
    if (!m_window) {
        auto* window = new QWidget(nullptr, Qt::Window);
        window->setObjectName(QStringLiteral("roadmapWindow"));
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        QPointer<QWidget> guard = window;
        m_view = new RoadmapStandaloneView([guard] {
            if (guard)
                guard->hide();
        }, MarkdownDocument::load(QStringLiteral("Roadmap"), m_bundle), m_bundle, m_reduceMotion, window);
        // The page keeps the locale it was built in; a later language change renews only the title.
        m_view->setLocale(QLocale(toText(AppLocalization::shared().language())));
        auto* layout = new QVBoxLayout(window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_view);
        window->setMinimumSize(680, 620);
        window->setMaximumSize(980, 900);
        // Opened whole where the screen has the room, else at what its free area holds.
        openInsideScreen(*window, QSize(780, 720), window->screen() ? window->screen() : QGuiApplication::primaryScreen());
        new BackgroundWindowDrag(*window);
        closeWithKeys(*window);
        centreOnScreen(*window);
        followLanguage(window, [window] { window->setWindowTitle(l10n(u"Roadmap & History")); });
        m_window = window;
    }
    raiseWindow(m_window);
}

void centreOnScreen(QWidget& window, QScreen* screen)
{
    if (!screen)
        screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect room = screen->availableGeometry();
    QRect frame(QPoint(0, 0), window.size());
    frame.moveCenter(room.center());
    // One too large for the room keeps its top left corner (and its title bar) on screen.
    frame.moveLeft(std::max(frame.left(), room.left()));
    frame.moveTop(std::max(frame.top(), room.top()));
    window.setScreen(screen);
    window.move(frame.topLeft());
}

} // namespace kavel
