// Saves round after round into the store file given as the first argument, starting at the
// round given as the second, and prints each round number once its save has committed.
#include "CrashRounds.h"

#include "persistence/DatabaseWorklogPersistence.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3)
        return 2;
    kavel::DatabaseWorklogPersistence store(QStringLiteral("KavelWorklog"), false, QString::fromLocal8Bit(argv[1]));
    for (int round = std::atoi(argv[2]);; ++round) {
        store.save(kavel::crash::snapshotForRound(round));
        std::printf("%d\n", round);
        std::fflush(stdout);
    }
}
