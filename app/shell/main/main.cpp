// The process entry: the application object, the application's own start-up, the event loop.
#include "shell/KavelWorklogApp.h"
#include "shell/ProcessStart.h"

#include <QApplication>
#include <QCommandLineParser>

int main(int argc, char** argv)
{
    kavel::ProcessStart start(argc, argv);

    // Unknown arguments are left alone: a desktop launcher may pass its own.
    QCommandLineParser parser;
    const QCommandLineOption quickCapture(QString::fromUtf16(kavel::quickCaptureSwitch));
    parser.addOption(quickCapture);
    parser.parse(QCoreApplication::arguments());

    kavel::KavelWorklogAppOptions options;
    options.activationToken = start.activationToken();
    if (parser.isSet(quickCapture))
        options.launchRequest = kavel::LaunchRequest::quickCapture;
    kavel::KavelWorklogApp app(std::move(options));
    if (app.exitStatus())
        return *app.exitStatus();
    app.stopEventLoopOnRequest(start.application());
    // The first window is made in the event loop, and its first text needs the fonts.
    kavel::ProcessStart::awaitFonts();
    const int status = QApplication::exec();
    return status;
}
