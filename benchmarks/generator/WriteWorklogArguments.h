#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace kavel::datagen {

// The log writer's command line: `<data folder> [--years N]`, or --help.
struct WriteWorklogArguments {
    QString folder;
    int years = 5;
    bool showHelp = false;

    // `arguments` without the program's name; nullopt when they are not the writer's (an unknown
    // option, a missing or second folder, years outside 1 to 200). "--" ends the options, so a
    // folder whose name starts with "-" can follow it.
    static std::optional<WriteWorklogArguments> parse(const QStringList& arguments);
    static QString usage(const QString& program);
};

} // namespace kavel::datagen
