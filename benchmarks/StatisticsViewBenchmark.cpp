// The statistics screen offscreen over the 5-year log, with every result computed beforehand, so
// that only the screen is measured: opening it on a published result up to its first frame, a
// published period change up to the repainted frame, and the paint of the work chart's weekly
// bars over all the years: again over the bars it keeps, and first after a new layout.
#include "BenchmarkRun.h"
#include "WorklogGenerator.h"

#include "calendar/model/CalendarService.h"
#include "foundation/l10n/Defaults.h"
#include "statistics/engine/StatisticsController.h"
#include "statistics/engine/StatisticsEngine.h"
#include "statistics/view/EntryRows.h"
#include "statistics/view/StatisticsView.h"
#include "statistics/view/WorkChart.h"
#include "store/WorklogStore.h"
#include "store/WorklogInitialContent.h"
#include "store/WorklogStoreSections.h"
#include "store/WorklogStoreStatistics.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QThread>
#include <QThreadPool>

#include <benchmark/benchmark.h>

#include <map>

namespace kavel {
namespace {

const datagen::WorklogShape shape;

const WorklogSnapshot& worklog()
{
    static const WorklogSnapshot log = datagen::generateWorklog({.years = benchmarkYears()});
    return log;
}

Date now()
{
    return Calendar(shape.zone).dateAt(shape.lastDay, 16, 40);
}

StatisticsQuery query(StatisticsPeriod period)
{
    StatisticsQuery q = StatisticsQuery::fresh(now());
    q.period = period;
    return q;
}

// The results of the periods the benchmarks show, each calculated once.
const StatisticsResult& result(StatisticsPeriod period)
{
    static std::map<StatisticsPeriod, StatisticsResult> results;
    auto found = results.find(period);
    if (found == results.end()) {
        const StatisticsSnapshot snapshot{worklog(), Calendar(shape.zone), now(), {}};
        found = results
                    .emplace(period, StatisticsEngine::calculate(snapshot, query(period),
                                                                 {CancellationToken(), QThreadPool::globalInstance()}))
                    .first;
    }
    return found->second;
}

// The log's store, its clock stopped at the benchmarks' now. The screen's waits are planned but
// run only when a benchmark fires them, and the controller hands out the ready results.
struct Screen {
    std::shared_ptr<CalendarService> calendars = std::make_shared<CalendarService>(nullptr, nullptr, false);
    std::unique_ptr<WorklogStore> store;
    MemoryDefaults defaults;
    std::vector<std::function<void()>> waits;

    explicit Screen(StatisticsPeriod period)
    {
        store = std::make_unique<WorklogStore>(now(), Calendar(shape.zone), calendars, nullptr,
                                               WorklogInitialContent::empty, false, false, nullptr, nullptr);
        store->setDays(worklog().days);
        if (worklog().statisticsConfiguration)
            storeStatistics(*store).setStatisticsConfiguration(*worklog().statisticsConfiguration);
        storeStatistics(*store).setStatisticsQuery(query(period));
        storeSections(*store).navigateApp(AppSection::statistics);
    }

    StatisticsController* controller()
    {
        return new StatisticsController(
            [this](std::chrono::milliseconds, std::function<void()> action) {
                waits.push_back(std::move(action));
                return std::unique_ptr<DelayedCall>(new DelayedCall);
            },
            [](const StatisticsSnapshot&, const StatisticsQuery& q, const CancellationToken&) {
                return result(q.period);
            });
    }

    // Runs the planned waits and lets the result arrive.
    static void publish(StatisticsController& controller, std::vector<std::function<void()>>& waits)
    {
        const std::shared_ptr<const StatisticsResult> before = controller.result();
        for (auto& wait : std::exchange(waits, {}))
            wait();
        while (controller.result() == before) {
            QCoreApplication::processEvents();
            QThread::usleep(200);
        }
    }
};

void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

void paintFrame(QWidget& view, QImage& image)
{
    QPainter painter(&image);
    view.render(&painter);
}

void Open(benchmark::State& state, StatisticsPeriod period)
{
    Screen screen(period);
    QImage image(1280, 900, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // The window's controller already holds the result.
        StatisticsController* controller = screen.controller();
        controller->update({worklog(), Calendar(shape.zone), now(), {}},
                           storeStatistics(*screen.store).statisticsQuery());
        Screen::publish(*controller, screen.waits);
        QElapsedTimer clock;
        clock.start();
        auto view = std::make_unique<StatisticsView>(*screen.store, now(), controller, &screen.defaults);
        view->resize(1280, 900);
        view->show();
        settle();
        paintFrame(*view, image);
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        benchmark::DoNotOptimize(image.constBits());
        screen.waits.clear();
        view.reset();
        settle();
    }
    state.counters["entries"] = double(result(period).entries.size());
}
BENCHMARK_CAPTURE(Open, ThisMonth, StatisticsPeriod::month)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Open, All, StatisticsPeriod::all)->UseManualTime()->Unit(benchmark::kMillisecond);

// From the publication of the new period's result to the repainted frame.
void PeriodChange(benchmark::State& state, StatisticsPeriod from, StatisticsPeriod to)
{
    Screen screen(from);
    StatisticsController* controller = screen.controller();
    StatisticsView view(*screen.store, now(), controller, &screen.defaults);
    view.resize(1280, 900);
    view.show();
    Screen::publish(*controller, screen.waits);
    settle();
    QImage image(1280, 900, QImage::Format_ARGB32_Premultiplied);
    QElapsedTimer clock;
    QObject::connect(controller, &StatisticsController::resultChanged, [&clock] { clock.start(); });
    bool forth = true;
    for (auto _ : state) {
        storeStatistics(*screen.store).setStatisticsQuery(query(forth ? to : from));
        forth = !forth;
        Screen::publish(*controller, screen.waits);
        settle();
        paintFrame(view, image);
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK_CAPTURE(PeriodChange, MonthToAll, StatisticsPeriod::month, StatisticsPeriod::all)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PeriodChange, AllToYear, StatisticsPeriod::all, StatisticsPeriod::year)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// A repaint, as the pointer moving over the chart asks for.
void PaintWeeklyWorkChart(benchmark::State& state)
{
    Screen screen(StatisticsPeriod::all);
    StatisticsController* controller = screen.controller();
    StatisticsView view(*screen.store, now(), controller, &screen.defaults);
    WorkChart chart(view, *screen.store, result(StatisticsPeriod::all), nullptr);
    chart.resize(1100, 155);
    QImage image(chart.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        chart.render(&painter);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["bars"] = double(chart.bars().size());
}
BENCHMARK(PaintWeeklyWorkChart)->Unit(benchmark::kMillisecond);

// The first paint of a chart just laid out, as after a new result, a resize or a change of look:
// nothing of an earlier paint is kept.
void PaintNewWeeklyWorkChart(benchmark::State& state)
{
    Screen screen(StatisticsPeriod::all);
    StatisticsController* controller = screen.controller();
    StatisticsView view(*screen.store, now(), controller, &screen.defaults);
    QImage image(1100, 155, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        WorkChart chart(view, *screen.store, result(StatisticsPeriod::all), nullptr);
        chart.resize(1100, 155);
        QElapsedTimer clock;
        clock.start();
        QPainter painter(&image);
        chart.render(&painter);
        painter.end();
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(PaintNewWeeklyWorkChart)->UseManualTime()->Unit(benchmark::kMillisecond);

// One row of the entries table whose note is a single word of `length` characters (0: an
// ordinary sentence): the row made, which measures its cells, and painted once.
void AnEntryRowWithALongWord(benchmark::State& state)
{
    const qsizetype length = state.range(0);
    const QString word = QStringLiteral("Abstimmungsprotokoll");
    EntryRowContent content;
    content.date = QStringLiteral("Fri 11 Dec");
    content.activity = QStringLiteral("Sprint review");
    content.duration = QStringLiteral("1:30");
    content.notes = length > 0 ? word.repeated(length / word.size() + 1).left(length)
                               : QStringLiteral("Mit dem Team abgestimmt, offene Punkte im Wiki notiert.");
    const std::vector<EntryColumnWidth> columns = entryColumns(false, 1200, false, true);
    QImage image(1200, 60, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        EntryRow row(content, columns, 8, nullptr);
        row.resize(1200, row.height());
        paintFrame(row, image);
    }
}
BENCHMARK(AnEntryRowWithALongWord)->Arg(0)->Arg(20'000)->Arg(250'000)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kavel

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return kavel::runBenchmarks(argc, argv);
}
