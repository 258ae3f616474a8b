// The day and week timelines offscreen: painting a full day of 40 blocks and a full week of 200,
// and one pointer step of a move drag (preview, feedback card and the repaint of the view).
#include "BenchmarkRun.h"
#include "calendar/model/CalendarService.h"
#include "foundation/l10n/Defaults.h"
#include "store/WorklogStore.h"
#include "store/WorklogInitialContent.h"
#include "store/WorklogStoreBlockEdits.h"
#include "store/WorklogStoreEnvironment.h"
#include "store/WorklogStoreNavigation.h"
#include "timeline/day/DayCanvas.h"
#include "timeline/day/DayTimelineView.h"
#include "timeline/day/TimeBlockView.h"
#include "timeline/week/WeekLanes.h"
#include "timeline/week/WeekTimelineView.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QTimeZone>

#include <benchmark/benchmark.h>

namespace kavel {
namespace {

class NoCall final : public DelayedCall {};

struct Log {
    MemoryDefaults defaults;
    Calendar calendar{QTimeZone(QByteArrayLiteral("Europe/Berlin"))};
    Date now = calendar.dateAt(QDate(2026, 3, 4), 10, 0);
    std::unique_ptr<WorklogStore> store;

    Log()
    {
        WorklogStoreEnvironment environment;
        environment.now = [this] { return now; };
        environment.scheduleDelayedCall = [](std::chrono::milliseconds, std::function<void()>) {
            return std::unique_ptr<DelayedCall>(new NoCall);
        };
        store = std::make_unique<WorklogStore>(now, calendar, std::make_shared<CalendarService>(nullptr, nullptr, false),
                                               nullptr, WorklogInitialContent::empty, false, false, nullptr, &defaults,
                                               std::move(environment));
    }

    // `count` blocks between 08:00 and 18:00; every fourth overlaps its neighbour, so clusters of
    // two columns appear; titles carry references and some notes are empty.
    static std::vector<TimeBlock> day(int count, int seed)
    {
        std::vector<TimeBlock> blocks;
        if (count <= 0)
            return blocks;
        const int step = 600 / count;
        for (int i = 0; i < count; ++i) {
            TimeBlock b;
            b.id = QUuid::createUuid();
            b.title = QStringLiteral("#[Project %1] task %2 with @[Person %3]").arg((i + seed) % 9).arg(i).arg(i % 5);
            b.note = i % 3 == 0 ? QString() : QStringLiteral("Notes for the task");
            b.startMinute = 480 + i * step;
            b.endMinute = b.startMinute + step + (i % 4 == 0 ? step / 2 : 0);
            b.kind = i % 7 == 0 ? BlockKind::calendar : i % 11 == 0 ? BlockKind::pause : BlockKind::logged;
            blocks.push_back(b);
        }
        return blocks;
    }
};

QImage renderOnce(QWidget& widget, QImage& image)
{
    QPainter p(&image);
    widget.render(&p);
    return image;
}

void PaintDay(benchmark::State& state)
{
    Log log;
    storeBlockEdits(*log.store).setBlocks(Log::day(int(state.range(0)), 0));
    DayTimelineView view(*log.store);
    view.setNow(log.now);
    view.resize(1100, 900);
    view.show();
    QCoreApplication::processEvents();
    QWidget& canvas = *view.canvas();
    QImage image(canvas.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        renderOnce(canvas, image);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["blocks"] = double(view.canvas()->cards().size());
}
// The empty day is the canvas alone: background, tint, grid and the guidance card.
BENCHMARK(PaintDay)->Arg(0)->Arg(40)->Unit(benchmark::kMillisecond);

void PaintFullWeek(benchmark::State& state)
{
    Log log;
    storeNavigation(*log.store).setTimelineMode(TimelineMode::week);
    WorklogDays days;
    int total = 0;
    const auto dates = storeNavigation(*log.store).visibleTimelineDates();
    for (std::size_t d = 0; d < dates.size(); ++d) {
        const int count = int(200 / 7 + (d < 200 % 7 ? 1 : 0));
        days[dates[d]] = Log::day(count, int(d));
        total += count;
    }
    log.store->setDays(days);
    WeekTimelineView view(*log.store);
    view.setNow(log.now);
    view.resize(1600, 900);
    view.show();
    QCoreApplication::processEvents();
    QWidget& lanes = *view.lanes();
    QImage image(lanes.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        renderOnce(lanes, image);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["blocks"] = total;
}
BENCHMARK(PaintFullWeek)->Unit(benchmark::kMillisecond);

void DragStep(benchmark::State& state)
{
    Log log;
    const auto blocks = Log::day(40, 0);
    storeBlockEdits(*log.store).setBlocks(blocks);
    DayTimelineView view(*log.store);
    view.setNow(log.now);
    view.resize(1100, 900);
    view.show();
    QCoreApplication::processEvents();
    TimeBlockView& card = *view.card(blocks[10].id);
    const QPointF start = card.mapToGlobal(card.moveHandleRect().center());
    const auto send = [&card](QEvent::Type type, QPointF global, Qt::MouseButton button, Qt::MouseButtons buttons) {
        const QPointF local = card.mapFromGlobal(global);
        QMouseEvent event(type, local, local, global, button, buttons, Qt::NoModifier);
        QApplication::sendEvent(&card, &event);
    };
    send(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    double dy = 10;
    for (auto _ : state) {
        // Back and forth across several 5-minute steps, each a new preview.
        dy = dy > 300 ? 10 : dy + 7;
        send(QEvent::MouseMove, start + QPointF(0, dy), Qt::NoButton, Qt::LeftButton);
        // The repaint the step asks for: the card's old and new place, its feedback card, the rail.
        QCoreApplication::sendPostedEvents();
    }
    send(QEvent::MouseButtonRelease, start, Qt::LeftButton, Qt::NoButton);
}
BENCHMARK(DragStep)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace kavel

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return kavel::runBenchmarks(argc, argv);
}
