#include "shell/ProcessStart.h"

#include "foundation/l10n/TranslationCatalog.h"
#include "shell/ReopenChannel.h"
#include "ui/appearance/SystemFontsPreload.h"

namespace kavel {

namespace {
// Begins the texts' read, which needs nothing of the window system, and takes the token while the
// environment still holds it: the X platform removes the startup id, a later launch hands it on.
QString beginBeforeApplication()
{
    TranslationCatalog::preload();
    return launchActivationToken();
}
} // namespace

ProcessStart::ProcessStart(int& argc, char** argv)
    : m_activationToken(beginBeforeApplication()), m_application(argc, argv)
{
    QApplication::setApplicationName(QStringLiteral("KavelWorklog"));
    QApplication::setOrganizationName(QStringLiteral("KavelWorklog"));
    QGuiApplication::setDesktopFileName(QStringLiteral("kavelworklog"));
    // Only now: the font library reads the environment without a lock, and making the application
    // object writes it (Qt and the desktop's theme take the startup id and the activation token
    // out). The application's own start, before its first window, leaves the read time enough.
    SystemFontsPreload::start();
}

void ProcessStart::awaitFonts()
{
    SystemFontsPreload::wait();
}

} // namespace kavel
