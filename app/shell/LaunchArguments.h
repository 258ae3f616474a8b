#pragma once

#include "shell/ReopenChannel.h"

#include <QString>
#include <QStringList>

namespace kavel {

// What the command line asks of this launch. Arguments the program does not know are left to
// others: Qt takes its own (-platform, -style …), and a desktop launcher may pass some.
struct LaunchArguments {
    enum class Action { run, showHelp, showVersion };
    Action action = Action::run;
    LaunchRequest request = LaunchRequest::reopen;

    // `arguments` as the process got them, the program's name first.
    static LaunchArguments parse(const QStringList& arguments);
    // What --help prints, for the program named `program`.
    static QString usage(const QString& program);
    // What --version prints.
    static QString version();
};

} // namespace kavel
