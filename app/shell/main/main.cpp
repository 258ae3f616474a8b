// The process entry: the application object, the application's own start-up, the event loop.
#include "shell/KavelWorklogApp.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("KavelWorklog"));
    QApplication::setOrganizationName(QStringLiteral("KavelWorklog"));
    QGuiApplication::setDesktopFileName(QStringLiteral("kavelworklog"));

    kavel::KavelWorklogApp app;
    if (app.exitStatus())
        return *app.exitStatus();
    QObject::connect(&app, &kavel::KavelWorklogApp::quitRequested, &application, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    const int status = QApplication::exec();
    return status;
}
