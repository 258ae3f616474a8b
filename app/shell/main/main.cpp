// The process entry: the command line, the application object, the application's own start-up,
// the event loop.
#include "shell/KavelWorklogApp.h"
#include "shell/LaunchArguments.h"
#include "shell/ProcessStart.h"

#include <QApplication>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>

int main(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const kavel::LaunchArguments launch = kavel::LaunchArguments::parse(arguments);
    // A text asked for is printed before anything starts: no window, no window system needed.
    if (launch.action != kavel::LaunchArguments::Action::run) {
        const QString text = launch.action == kavel::LaunchArguments::Action::showHelp
                                 ? kavel::LaunchArguments::usage(QFileInfo(arguments.value(0)).fileName())
                                 : kavel::LaunchArguments::version();
        std::fputs(text.toLocal8Bit().constData(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }

    kavel::ProcessStart start(argc, argv);
    kavel::KavelWorklogAppOptions options;
    options.activationToken = start.activationToken();
    options.launchRequest = launch.request;
    kavel::KavelWorklogApp app(std::move(options));
    if (app.exitStatus())
        return *app.exitStatus();
    app.stopEventLoopOnRequest(start.application());
    // The first window is made in the event loop, and its first text needs the fonts.
    kavel::ProcessStart::awaitFonts();
    const int status = QApplication::exec();
    return status;
}
