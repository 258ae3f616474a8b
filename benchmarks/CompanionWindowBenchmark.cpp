// "Kavelys Zuhause" offscreen over a store whose day holds 40 entries with 30 gaps between them,
// on the area that lists the day: the repaint of the whole window, and the new body the view
// builds when what it lists changes, painted.
#include "BenchmarkRun.h"

#include "calendar/meetings/MeetingAgendaService.h"
#include "calendar/model/CalendarService.h"
#include "companion/controller/CompanionController.h"
#include "companion/window/CompanionAlerts.h"
#include "companion/window/CompanionWindow.h"
#include "foundation/l10n/Defaults.h"
#include "store/WorklogStore.h"
#include "store/WorklogInitialContent.h"
#include "store/WorklogStoreBlockEdits.h"
#include "store/WorklogStoreEnvironment.h"

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTimeZone>

#include <benchmark/benchmark.h>

namespace kavel {
namespace {

class NoCall final : public DelayedCall {};

class SilentAlerts final : public CompanionAlerts {
public:
    bool confirmRemoveInterval(QWidget*) override { return false; }
    bool confirmDiscard(QWidget*) override { return false; }
};

constexpr int entries = 40;
constexpr int gaps = 30;

struct Home {
    MemoryDefaults defaults;
    Calendar calendar{QTimeZone(QByteArrayLiteral("Europe/Berlin"))};
    // A Wednesday; the entries fill the working hours from 08:00 up to now without a gap at the end.
    Date now = calendar.dateAt(QDate(2026, 3, 4), 8, 0).addingSeconds(60 * (entries * 10 + gaps * 3));
    std::unique_ptr<WorklogStore> store;
    std::shared_ptr<CalendarService> connection = std::make_shared<CalendarService>(nullptr, nullptr, false);
    std::unique_ptr<MeetingAgendaService> agenda;
    std::unique_ptr<CompanionController> controller;
    SilentAlerts alerts;
    std::unique_ptr<CompanionWindow> window;

    Home()
    {
        WorklogStoreEnvironment environment;
        environment.now = [this] { return now; };
        environment.scheduleDelayedCall = [](std::chrono::milliseconds, std::function<void()>) {
            return std::unique_ptr<DelayedCall>(new NoCall);
        };
        store = std::make_unique<WorklogStore>(now, calendar, connection, nullptr, WorklogInitialContent::empty, false,
                                               false, nullptr, &defaults, std::move(environment));
        // Ten-minute entries from 08:00, the first 30 each followed by three open minutes.
        std::vector<TimeBlock> blocks;
        std::int64_t minute = 480;
        for (int i = 0; i < entries; ++i) {
            TimeBlock b;
            b.id = QUuid::createUuid();
            b.title = QStringLiteral("#[Projekt %1] Aufgabe %2 mit @[Person %3]").arg(i % 9).arg(i).arg(i % 5);
            b.startMinute = minute;
            b.endMinute = minute + 10;
            b.kind = BlockKind::logged;
            blocks.push_back(b);
            minute += 10 + (i < gaps ? 3 : 0);
        }
        storeBlockEdits(*store).setBlocks(blocks);

        connection->setAccessState(CalendarAccessState::fullAccess);
        connection->setSelectedCalendarIdentifier(QStringLiteral("work"));
        MeetingAgendaEnvironment meetings;
        meetings.clock = [this] { return now; };
        meetings.readEvents = [](Date) { return std::optional(std::vector<CalendarEventSnapshot>{}); };
        agenda = std::make_unique<MeetingAgendaService>(connection, nullptr, meetings);
        controller = std::make_unique<CompanionController>(
            *store, *agenda, &defaults, [this] { return now; }, [] { return 1000.0; }, false, true);
        controller->setArea(0);
        window = std::make_unique<CompanionWindow>(*controller, CompanionView::Services{&alerts, {}, {}, [] { return true; }});
        window->show();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    // The day's rows as the window lists them; the run is void unless they are all there.
    bool listsTheDay() const
    {
        int shownGaps = 0;
        int shownEntries = 0;
        for (const QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
            shownGaps += b->objectName() == u"companionGap";
            shownEntries += b->objectName() == u"companionEarlierEntry";
        }
        return shownGaps == gaps && shownEntries == entries;
    }
};

// The whole window painted again, as an expose or a moved clock asks for it (into an image: the
// offscreen platform's own repaint skips a window it never mapped).
void RepaintWindow(benchmark::State& state)
{
    Home home;
    if (!home.listsTheDay()) {
        state.SkipWithError("the window does not list the day's 40 entries and 30 gaps");
        return;
    }
    QImage image(home.window->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        home.window->render(&painter);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(RepaintWindow)->Unit(benchmark::kMillisecond);

// A new body for the same state (what a change of the listed entries costs), laid out and painted.
void RebuildAndRepaintWindow(benchmark::State& state)
{
    Home home;
    if (!home.listsTheDay()) {
        state.SkipWithError("the window does not list the day's 40 entries and 30 gaps");
        return;
    }
    QImage image(home.window->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        home.window->view().refresh();
        // The layout requests of the new body, and the old body's deferred delete, as the event
        // loop would deliver them before the paint.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QPainter painter(&image);
        home.window->render(&painter);
        benchmark::DoNotOptimize(image.constBits());
    }
    if (!home.listsTheDay())
        state.SkipWithError("the rebuilt window lost rows");
}
BENCHMARK(RebuildAndRepaintWindow)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kavel

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return kavel::runBenchmarks(argc, argv);
}
