// Writes the generated five-year work log into a fresh store file in the given data folder,
// the way the program finds it at start-up.
#include "WorklogGenerator.h"

#include "persistence/DatabaseWorklogPersistence.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <data folder>\n", argv[0]);
        return 2;
    }
    const kavel::WorklogSnapshot snapshot = kavel::datagen::generateWorklog();
    kavel::DatabaseWorklogPersistence persistence(QStringLiteral("KavelWorklog"), false, std::nullopt,
                                                  QString::fromLocal8Bit(argv[1]));
    persistence.save(snapshot);
    persistence.checkpoint();
    std::printf("%zu blocks\n", kavel::datagen::blockCount(snapshot));
    return 0;
}
