/*
 * Reads the arguments in one pass from left to right and gives up with nullopt at the first one
 * that doesn't fit. A help option ends the pass at once, so whatever follows it goes unchecked and
 * the folder may still be empty.
 */
#include "WriteWorklogArguments.h"

namespace kavel::datagen {

std::optional<WriteWorklogArguments> WriteWorklogArguments::parse(const QStringList& arguments)
{
    WriteWorklogArguments parsed;
    bool options = true;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (options && argument == u"--") {
            options = false;
        } else if (options && (argument == u"--help" || argument == u"-h")) {
            parsed.showHelp = true;
            return parsed;
        } else if (options && argument == u"--years") {
            // Checked before `i` moves on to the value. If the option is repeated, the last number
            // wins.
            if (i + 1 == arguments.size())
                return std::nullopt;
            bool number = false;
            parsed.years = arguments.at(++i).toInt(&number);
            if (!number || parsed.years < 1 || parsed.years > 200)
                return std::nullopt;
        } else if (options && argument.startsWith(u'-') && argument.size() > 1) {
            // A lone "-" gets past this test and counts as a folder name.
            return std::nullopt;
        } else if (parsed.folder.isEmpty() && !argument.isEmpty()) {
            parsed.folder = argument;
        } else {
            // Reached by a second folder or an empty argument.
            return std::nullopt;
        }
    }
    if (parsed.folder.isEmpty())
        return std::nullopt;
    return parsed;
}

QString WriteWorklogArguments::usage(const QString& program)
{
    return QStringLiteral("Usage: %1 [--years N] [--] <data folder>\n"
                          "Writes a generated work log (N years, 1 to 200, 5 unless given) into a fresh\n"
                          "store file in the data folder, where the program finds it at start-up.\n")
        .arg(program);
}

} // namespace kavel::datagen
