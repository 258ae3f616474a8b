// The process entry: the application object, the application's own start-up, the event loop.
#include "shell/KavelWorklogApp.h"

#include "foundation/l10n/TranslationCatalog.h"
#include "ui/appearance/SystemFontsPreload.h"

#include <QApplication>
#include <QCommandLineParser>

int main(int argc, char** argv)
{
    // The texts are read beside the window system's start, which needs none of them.
    kavel::TranslationCatalog::preload();
    // So is the font configuration, which the first window's first text needs.
    kavel::SystemFontsPreload::start();
    // The X platform takes the startup id out of the environment; a later launch hands it on.
    const QString activationToken = kavel::launchActivationToken();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("KavelWorklog"));
    QApplication::setOrganizationName(QStringLiteral("KavelWorklog"));
    QGuiApplication::setDesktopFileName(QStringLiteral("kavelworklog"));
    // Done by now on any machine with a second core; from here on text may be measured.
    kavel::SystemFontsPreload::wait();

    // Unknown arguments are left alone: a desktop launcher may pass its own.
    QCommandLineParser parser;
    const QCommandLineOption quickCapture(QString::fromUtf16(kavel::quickCaptureSwitch));
    parser.addOption(quickCapture);
    parser.parse(QCoreApplication::arguments());

    kavel::KavelWorklogAppOptions options;
    options.activationToken = activationToken;
    if (parser.isSet(quickCapture))
        options.launchRequest = kavel::LaunchRequest::quickCapture;
    kavel::KavelWorklogApp app(std::move(options));
    if (app.exitStatus())
        return *app.exitStatus();
    app.stopEventLoopOnRequest(application);
    const int status = QApplication::exec();
    return status;
}
