// Writes the generated work log into a fresh store file in the given data folder, the way the
// program finds it at start-up: five years, or KAVEL_BENCH_YEARS, or the years given.
#include "WorklogGenerator.h"

#include "persistence/DatabaseWorklogPersistence.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    kavel::datagen::WorklogShape shape = kavel::datagen::benchmarkShape();
    bool usable = argc == 2;
    if (argc == 4 && std::strcmp(argv[2], "--years") == 0) {
        bool ok = false;
        shape.years = QByteArray(argv[3]).toInt(&ok);
        usable = ok && shape.years >= 1 && shape.years <= 200;
    }
    if (!usable) {
        std::fprintf(stderr, "usage: %s <data folder> [--years 1-200]\n", argv[0]);
        return 2;
    }
    const kavel::WorklogSnapshot snapshot = kavel::datagen::generateWorklog(shape);
    kavel::DatabaseWorklogPersistence persistence(QStringLiteral("KavelWorklog"), false, std::nullopt,
                                                  QString::fromLocal8Bit(argv[1]));
    persistence.save(snapshot);
    persistence.checkpoint();
    std::printf("%zu blocks\n", kavel::datagen::blockCount(snapshot));
    return 0;
}
