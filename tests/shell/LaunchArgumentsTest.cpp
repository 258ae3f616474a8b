/*
 * Feeds command lines to the parser and checks the two results it gives: what to do (run, show
 * help or show the version) and which request a run carries. The parser works on a plain string
 * list, so no application object is needed here. The help and version texts are compared as
 * returned strings, with the version built from the same AppInfo values.
 */
#include "shell/LaunchArguments.h"
#include "support/TestSupport.h"

#include "AppInfo.h"

#include <gtest/gtest.h>

namespace KAVEL_TEST_SCOPE {
using namespace kavel;
using Action = LaunchArguments::Action;

TEST(LaunchArguments, HelpAndVersionAreAnsweredAndEverythingElseStartsTheProgram)
{
    // Each row lists only what follows the program name. Of two answering options the first wins:
    // "--version --help" gives showVersion. A value is skipped together with its option, so
    // "--language de --quick-capture" still reaches quickCapture.
    const struct {
        QStringList arguments;
        Action action;
        LaunchRequest request;
    } rows[] = {
        {{}, Action::run, LaunchRequest::reopen},
        {{QStringLiteral("--help")}, Action::showHelp, LaunchRequest::reopen},
        {{QStringLiteral("-h")}, Action::showHelp, LaunchRequest::reopen},
        {{QStringLiteral("--version")}, Action::showVersion, LaunchRequest::reopen},
        {{QStringLiteral("--version"), QStringLiteral("--help")}, Action::showVersion, LaunchRequest::reopen},
        {{QStringLiteral("--quick-capture")}, Action::run, LaunchRequest::quickCapture},
        {{QStringLiteral("--language"), QStringLiteral("de"), QStringLiteral("--quick-capture")}, Action::run,
         LaunchRequest::quickCapture},
        // The language's value is not read as an option.
        {{QStringLiteral("--language"), QStringLiteral("--help")}, Action::run, LaunchRequest::reopen},
        // What others pass (Qt's options, a launcher's) is left to them.
        {{QStringLiteral("-platform"), QStringLiteral("offscreen"), QStringLiteral("--unknown")}, Action::run,
         LaunchRequest::reopen},
        {{QStringLiteral("--"), QStringLiteral("--help")}, Action::run, LaunchRequest::reopen},
    };
    for (const auto& row : rows) {
        // The program name goes in front, as in a real argument list.
        const LaunchArguments parsed = LaunchArguments::parse(QStringList{QStringLiteral("kavelworklog")} + row.arguments);
        EXPECT_EQ(parsed.action, row.action) << row.arguments.join(u' ').toStdString();
        EXPECT_EQ(parsed.request, row.request) << row.arguments.join(u' ').toStdString();
    }
}

TEST(LaunchArguments, TheHelpNamesEveryOptionAndTheVersionTheBuild)
{
    const QString usage = LaunchArguments::usage(QStringLiteral("kavelworklog"));
    EXPECT_TRUE(usage.startsWith(QStringLiteral("Usage: kavelworklog [options]\n")));
    for (const char* option : {"--language <code>", "--quick-capture", "-h, --help", "--version"})
        EXPECT_TRUE(usage.contains(QString::fromLatin1(option))) << option;
    // The two-argument arg() fills both places in one pass, so a percent sign in the version text
    // is not replaced again.
    EXPECT_EQ(LaunchArguments::version(),
              QStringLiteral("kavelworklog %1 (build %2)\n").arg(AppInfo::shortVersion(), AppInfo::buildNumber()));
}

} // namespace KAVEL_TEST_SCOPE
