/*
 * Reads the command line into one LaunchArguments value and builds the texts for --help and
 * --version. parse passes over the list once and fills two independent fields, action and request.
 * Nothing here prints or ends the process.
 */
#include "shell/LaunchArguments.h"

#include "AppInfo.h"

namespace kavel {

LaunchArguments LaunchArguments::parse(const QStringList& arguments)
{
    LaunchArguments parsed;
    // Index 0 is the program's name; an empty list leaves the defaults.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == u"--")
            break;
        // In "--language --help" the second word is skipped and the action stays run; as the last
        // argument, --language just ends the loop.
        if (argument == u"--language") {
            // Its value is the language's, whatever it reads like.
            ++i;
        } else if (argument == u"--help" || argument == u"-h") {
            // The first of the two asked wins, as with most programs.
            if (parsed.action == Action::run)
                parsed.action = Action::showHelp;
        } else if (argument == u"--version") {
            if (parsed.action == Action::run)
                parsed.action = Action::showVersion;
        } else if (argument == QStringLiteral("--") + QString::fromUtf16(quickCaptureSwitch)) {
            // Independent of the action: "--help --quick-capture" gives showHelp and quickCapture
            // together.
            parsed.request = LaunchRequest::quickCapture;
        }
    }
    return parsed;
}

QString LaunchArguments::usage(const QString& program)
{
    return QStringLiteral("Usage: %1 [options]\n"
                          "Keeps a log of your working day. A second start brings the running one forward.\n"
                          "\n"
                          "Options:\n"
                          "  --language <code>  the interface language: en, de, fr or pl (else the one\n"
                          "                     chosen in Settings, else English)\n"
                          "  --quick-capture    opens the quick capture, in the running program if one runs\n"
                          "  -h, --help         shows this help and ends\n"
                          "  --version          shows the version and ends\n")
        .arg(program);
}

QString LaunchArguments::version()
{
    // One arg call for both values, so a %2 inside the version is not replaced.
    return QStringLiteral("kavelworklog %1 (build %2)\n").arg(AppInfo::shortVersion(), AppInfo::buildNumber());
}

} // namespace kavel
