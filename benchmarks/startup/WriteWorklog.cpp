// Writes the generated work log (five years unless --years says otherwise) into a fresh store
// file in the given data folder, the way the program finds it at start-up.
#include "WorklogGenerator.h"

#include "persistence/DatabaseWorklogPersistence.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    kavel::datagen::WorklogShape shape;
    QString folder;
    bool usable = true;
    const QStringList arguments = app.arguments().mid(1);
    for (qsizetype i = 0; i < arguments.size() && usable; ++i) {
        if (arguments.at(i) == QLatin1String("--years") && i + 1 < arguments.size()) {
            shape.years = arguments.at(++i).toInt(&usable);
            usable = usable && shape.years >= 1 && shape.years <= 200;
        } else if (folder.isEmpty()) {
            folder = arguments.at(i);
        } else {
            usable = false;
        }
    }
    if (!usable || folder.isEmpty()) {
        std::fprintf(stderr, "usage: %s <data folder> [--years N]   (N from 1 to 200, default 5)\n", argv[0]);
        return 2;
    }
    const kavel::WorklogSnapshot snapshot = kavel::datagen::generateWorklog(shape);
    kavel::DatabaseWorklogPersistence persistence(QStringLiteral("KavelWorklog"), false, std::nullopt,
                                                  folder);
    persistence.save(snapshot);
    persistence.checkpoint();
    std::printf("%zu blocks\n", kavel::datagen::blockCount(snapshot));
    return 0;
}
