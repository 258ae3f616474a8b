#include "BenchmarkRun.h"

#include "foundation/l10n/AppLocalization.h"
#include "foundation/l10n/Defaults.h"

#include <QStringList>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace kavel {

int runBenchmarks(int argc, char** argv, const std::function<void()>& afterRun)
{
    if (qEnvironmentVariableIsEmpty("KAVELWORKLOG_MODULE_DIR"))
        qputenv("KAVELWORKLOG_MODULE_DIR", KAVEL_BENCH_MODULE_DIR);
    Defaults::installStandard(std::make_unique<MemoryDefaults>());
    AppLocalization::installShared(std::make_unique<AppLocalization>(nullptr, QStringList{}, true));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (afterRun)
        afterRun();
    benchmark::Shutdown();
    AppLocalization::installShared(nullptr);
    return 0;
}

int benchmarkYears()
{
    static const int years = [] {
        const QByteArray text = qgetenv("KAVEL_BENCH_YEARS");
        if (text.isEmpty())
            return 5;
        bool ok = false;
        const int value = text.toInt(&ok);
        if (!ok || value < 1 || value > 200) {
            std::fprintf(stderr, "KAVEL_BENCH_YEARS must be a whole number from 1 to 200\n");
            std::exit(2);
        }
        return value;
    }();
    return years;
}

} // namespace kavel
