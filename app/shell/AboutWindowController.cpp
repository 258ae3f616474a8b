/*
 * Creates a fixed-size window around the about view when first asked and raises that same window
 * afterwards. The guarded pointer decides between the two, so a window destroyed elsewhere would
 * be built anew on the next show.
 */
#include "shell/AboutWindowController.h"

#include "shell/RoadmapWindowController.h"
#include "shell/WindowRegistry.h"
#include "ui/window/WindowCloseKeys.h"

#include <QVBoxLayout>

namespace kavel {

AboutWindowController::AboutWindowController(Defaults& defaults, AboutKavelWorklogView::Build build)
    : m_defaults(defaults), m_build(std::move(build))
{
}

AboutWindowController::~AboutWindowController()
{
    // The window has no parent widget to delete it. If it was never shown, the pointer is null and
    // delete does nothing.
    delete m_window.data();
}

void AboutWindowController::show(DistributionAccess& access)
{
    if (!m_window) {
        // Titled and closable only: it neither minimises nor changes its size.
        auto* window = new QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                                | Qt::WindowCloseButtonHint);
        window->setObjectName(QStringLiteral("aboutWindow"));
        // Closing merely hides the window, so the next show finds it again.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->setWindowTitle(title);
        auto* layout = new QVBoxLayout(window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new AboutKavelWorklogView(access, m_defaults, m_build, {}, window));
        window->setFixedSize(510, 430);
        closeWithKeys(*window);
        centreOnScreen(*window);
        m_window = window;
    }
    raiseWindow(m_window);
}

} // namespace kavel
