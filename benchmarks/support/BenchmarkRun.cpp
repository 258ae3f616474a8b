#include "BenchmarkRun.h"

#include "foundation/l10n/AppLocalization.h"
#include "foundation/l10n/Defaults.h"

#include <QStringList>

#include <benchmark/benchmark.h>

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

} // namespace kavel
