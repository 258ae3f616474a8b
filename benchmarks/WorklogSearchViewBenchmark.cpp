// The search overlay over the 5-year log: what a keystroke costs the window (the key itself, and
// the list once the keys pause), and opening the overlay on an empty query that lists every entry.
#include "BenchmarkRun.h"
#include "WorklogGenerator.h"

#include "calendar/model/CalendarService.h"
#include "foundation/l10n/Defaults.h"
#include "store/WorklogStore.h"
#include "store/WorklogInitialContent.h"
#include "store/WorklogStoreEnvironment.h"
#include "store/WorklogStoreSearch.h"
#include "workflows/search/WorklogSearchView.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <benchmark/benchmark.h>

namespace kavel {
namespace {

class NoCall final : public DelayedCall {};

struct SearchWindow {
    MemoryDefaults defaults;
    Calendar calendar{datagen::WorklogShape{}.zone};
    Date now = calendar.dateAt(datagen::WorklogShape{}.lastDay, 17, 0);
    std::unique_ptr<WorklogStore> store;
    std::function<void()> pending; // the debounced list update, run by hand
    QWidget window;
    WorklogSearchView* overlay = nullptr;

    SearchWindow()
    {
        WorklogStoreEnvironment environment;
        environment.scheduleDelayedCall = [](std::chrono::milliseconds, std::function<void()>) {
            return std::unique_ptr<DelayedCall>(new NoCall);
        };
        store = std::make_unique<WorklogStore>(now, calendar, std::make_shared<CalendarService>(nullptr, nullptr, false),
                                               nullptr, WorklogInitialContent::empty, false, false, nullptr, &defaults,
                                               std::move(environment));
        store->setDays(datagen::generateWorklog({.years = benchmarkYears()}).days);
        window.resize(900, 760);
        window.show();
        QApplication::setActiveWindow(&window);
    }
    void open()
    {
        delete overlay;
        overlay = new WorklogSearchView(*store, now,
                                    [this](std::chrono::milliseconds, std::function<void()> action) {
                                        pending = std::move(action);
                                        return std::unique_ptr<DelayedCall>(new NoCall);
                                    },
                                    &window);
        overlay->show();
        QCoreApplication::processEvents();
    }
    QLineEdit* field() const { return window.findChild<QLineEdit*>(QStringLiteral("searchField")); }
};

const QString typedQuery = QStringLiteral("abstimmung kundenportal anna");

// One key into the field: the query changes, the list waits for the pause.
void TypeOneKey(benchmark::State& state)
{
    SearchWindow w;
    w.open();
    qsizetype typed = 0;
    for (auto _ : state) {
        if (typed == typedQuery.size()) {
            state.PauseTiming();
            w.field()->clear();
            typed = 0;
            state.ResumeTiming();
        }
        QTest::keyClick(w.field(), typedQuery.at(typed++).toLatin1());
        QCoreApplication::processEvents();
    }
}
BENCHMARK(TypeOneKey)->Unit(benchmark::kMillisecond);

// The keys paused: the hits of the typed query and the first page of rows.
void ListAfterThePause(benchmark::State& state)
{
    SearchWindow w;
    w.open();
    qsizetype typed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (typed == typedQuery.size()) {
            w.field()->clear();
            typed = 0;
        }
        QTest::keyClick(w.field(), typedQuery.at(typed++).toLatin1());
        state.ResumeTiming();
        if (w.pending)
            std::exchange(w.pending, nullptr)();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(ListAfterThePause)->Unit(benchmark::kMillisecond);

// What the list update may cost at most: the store's own search for the same keystrokes.
void StoreSearchAlone(benchmark::State& state)
{
    SearchWindow w;
    w.open();
    qsizetype typed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (typed == typedQuery.size()) {
            w.field()->clear();
            typed = 0;
        }
        QTest::keyClick(w.field(), typedQuery.at(typed++).toLatin1());
        state.ResumeTiming();
        benchmark::DoNotOptimize(
            storeSearch(*w.store).search(w.overlay->query(), WorklogSearchScope::allTime, std::nullopt, w.now).size());
        QCoreApplication::processEvents();
    }
}
BENCHMARK(StoreSearchAlone)->Unit(benchmark::kMillisecond);

// The overlay appears with an empty query: every entry of five years is a hit.
void OpenOnEverything(benchmark::State& state)
{
    SearchWindow w;
    for (auto _ : state)
        w.open();
    state.counters["rows built"] = double(w.overlay->builtRows());
}
BENCHMARK(OpenOnEverything)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kavel

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    return kavel::runBenchmarks(argc, argv);
}
