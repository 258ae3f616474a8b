// Writes the generated work log (five years unless --years says otherwise) into a fresh store
// file in the given data folder, the way the program finds it at start-up.
#include "WorklogGenerator.h"
#include "WriteWorklogArguments.h"

#include "persistence/DatabaseWorklogPersistence.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    const auto arguments = kavel::datagen::WriteWorklogArguments::parse(QCoreApplication::arguments().mid(1));
    if (!arguments) {
        std::fputs(kavel::datagen::WriteWorklogArguments::usage(program).toLocal8Bit().constData(), stderr);
        return 2;
    }
    if (arguments->showHelp) {
        std::fputs(kavel::datagen::WriteWorklogArguments::usage(program).toLocal8Bit().constData(), stdout);
        return 0;
    }
    kavel::datagen::WorklogShape shape;
    shape.years = arguments->years;
    const kavel::WorklogSnapshot snapshot = kavel::datagen::generateWorklog(shape);
    kavel::DatabaseWorklogPersistence persistence(QStringLiteral("KavelWorklog"), false, std::nullopt,
                                                  arguments->folder);
    persistence.save(snapshot);
    persistence.checkpoint();
    std::printf("%zu blocks\n", kavel::datagen::blockCount(snapshot));
    return 0;
}
