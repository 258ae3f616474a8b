// The menu bar offscreen: the tray's label text, worked out on every change of the store; the day's
// panel opened with 60 rows, from building it to its first paint; and one paint of the agenda strip.
#include "BenchmarkRun.h"
#include "calendar/meetings/MeetingAgendaService.h"
#include "calendar/model/CalendarService.h"
#include "foundation/l10n/Defaults.h"
#include "menubar/LaunchAwareMenuLabel.h"
#include "menubar/MenuAgendaStrip.h"
#include "menubar/MenuBarContent.h"
#include "menubar/MenuBarPanel.h"
#include "menubar/model/MenuAgendaRow.h"
#include "store/WorklogStore.h"
#include "store/WorklogInitialContent.h"
#include "store/WorklogStoreSchedules.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTimeZone>
#include <QUuid>

#include <benchmark/benchmark.h>

namespace kavel {
namespace {

const QTimeZone berlin(QByteArrayLiteral("Europe/Berlin"));
const QDate wednesday(2026, 3, 4);

Date at(int minuteOfDay)
{
    return Date::fromDateTime(QDateTime(wednesday, QTime(minuteOfDay / 60, minuteOfDay % 60), berlin));
}

// A working day at 10:30 with `blocks` blocks from 07:00 and `events` meetings from 07:10, each
// with a link in its note, so the label, the panel and the strip have all of them to consider.
struct Day {
    MemoryDefaults defaults;
    std::shared_ptr<CalendarService> calendars = std::make_shared<CalendarService>(nullptr, nullptr, false);
    Date clock = at(10 * 60 + 30);
    std::vector<CalendarEventSnapshot> events;
    std::unique_ptr<WorklogStore> store;
    std::unique_ptr<MeetingAgendaService> meetings;

    Day(int blockCount, int eventCount)
    {
        calendars->setAccessState(CalendarAccessState::fullAccess);
        calendars->setSelectedCalendarIdentifier(QStringLiteral("work"));
        store = std::make_unique<WorklogStore>(clock, Calendar(berlin), calendars, nullptr,
                                               WorklogInitialContent::empty, false, false, nullptr, nullptr);
        storeSchedules(*store).setCoreStartMinute(480);
        storeSchedules(*store).setCoreEndMinute(1020);
        std::vector<TimeBlock> blocks;
        const int step = blockCount > 0 ? 720 / blockCount : 0;
        for (int i = 0; i < blockCount; ++i) {
            TimeBlock b;
            b.id = QUuid::createUuid();
            b.title = QStringLiteral("#[Project %1] task %2 with @[Person %3]").arg(i % 9).arg(i).arg(i % 5);
            b.startMinute = 420 + i * step;
            b.endMinute = b.startMinute + step;
            b.kind = i % 7 == 0 ? BlockKind::pause : BlockKind::logged;
            blocks.push_back(b);
        }
        store->setDays({{Calendar(berlin).startOfDay(wednesday), std::move(blocks)}});
        const int spacing = eventCount > 0 ? 720 / eventCount : 0;
        for (int i = 0; i < eventCount; ++i) {
            CalendarEventSnapshot e;
            e.identifier = QStringLiteral("event-%1").arg(i);
            e.title = QStringLiteral("Meeting %1 about the quarterly plan").arg(i);
            e.note = QStringLiteral("Join: https://teams.live.com/meet/98765%1").arg(i);
            e.startDate = at(430 + i * spacing);
            e.endDate = at(430 + i * spacing + 25);
            e.isAvailabilityKnown = true;
            events.push_back(e);
        }
        MeetingAgendaEnvironment environment;
        environment.clock = [this] { return clock; };
        environment.currentCalendar = [] { return Calendar(berlin); };
        environment.readEvents = [this](Date) { return std::optional(events); };
        meetings = std::make_unique<MeetingAgendaService>(calendars, &defaults, environment);
        meetings->refresh(false, true);
    }

    MenuBarContentServices services() const
    {
        MenuBarContentServices s;
        s.currentCalendar = [] { return Calendar(berlin); };
        s.reduceMotion = [] { return true; };
        return s;
    }
};

void LabelText(benchmark::State& state)
{
    Day day(80, 40);
    day.meetings->setMenuBarDisplayMode(static_cast<MenuBarDisplayMode>(state.range(0)));
    day.meetings->setShowsDailyFacts(true);
    LaunchAwareMenuLabel label(*day.store, *day.meetings, day.calendars, [] { return Calendar(berlin); });
    for (auto _ : state) {
        label.update();
        benchmark::DoNotOptimize(label.text().constData());
    }
    state.SetLabel(label.text().toStdString());
}
// Smart (facts, the next meeting and the meetings left) and the plain work log.
BENCHMARK(LabelText)
    ->Arg(int(MenuBarDisplayMode::smart))
    ->Arg(int(MenuBarDisplayMode::worklog))
    ->Unit(benchmark::kMicrosecond);

void OpenPanel(benchmark::State& state)
{
    Day day(30, 30);
    MenuBarPanel panel(*day.store, *day.meetings, day.services());
    std::size_t rows = 0;
    for (auto _ : state) {
        panel.open();
        QWidget* window = panel.window();
        QImage image(window->size(), QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        window->render(&painter);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
        state.PauseTiming();
        rows = panel.content()->rows().size();
        panel.close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(OpenPanel)->Unit(benchmark::kMillisecond);

void PaintStrip(benchmark::State& state)
{
    Day day(30, 30);
    MenuBarContent content(*day.store, *day.meetings, day.services());
    content.show();
    content.adjustSize();
    QCoreApplication::processEvents();
    MenuAgendaStrip& strip = content.agendaStrip();
    QImage image(strip.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        strip.render(&painter);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["capsules"] = double(strip.capsules().size());
}
BENCHMARK(PaintStrip)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kavel

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return kavel::runBenchmarks(argc, argv);
}
