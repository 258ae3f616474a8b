// The guided introduction over the 5-year log: from starting the practice to the first painted
// station, from Next on the setup station to the painted practice timeline, and keeping the
// practice's settings, which writes them into the store file.
#include "BenchmarkRun.h"
#include "WorklogGenerator.h"

#include "calendar/model/CalendarService.h"
#include "foundation/l10n/Defaults.h"
#include "main-window/ContentView.h"
#include "onboarding/OnboardingFlow.h"
#include "onboarding/OnboardingView.h"
#include "onboarding/model/OnboardingState.h"
#include "persistence/BackupService.h"
#include "persistence/DatabaseWorklogPersistence.h"
#include "store/WorklogStore.h"
#include "store/WorklogInitialContent.h"
#include "store/WorklogStoreEnvironment.h"
#include "store/WorklogStoreIntroduction.h"
#include "store/WorklogStoreSaving.h"
#include "store/WorklogStoreSchedules.h"
#include "store/WorklogStoreTemplates.h"
#include "ui/appearance/AppAppearance.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace kavel {
namespace {

class NoCall final : public DelayedCall {};

struct Introduction {
    MemoryDefaults defaults;
    Calendar calendar{datagen::WorklogShape{}.zone};
    Date now = calendar.dateAt(datagen::WorklogShape{}.lastDay, 10, 0);
    QTemporaryDir folder;
    std::unique_ptr<AppAppearance> appearance;
    std::unique_ptr<WorklogStore> store;
    std::unique_ptr<OnboardingView> view;

    Introduction()
    {
        appearance = std::make_unique<AppAppearance>(&defaults, [this] { return now; }, [this] { return calendar; },
                                                     [] { return false; }, false);
        WorklogStoreEnvironment environment;
        environment.now = [this] { return now; };
        environment.currentCalendar = [this] { return calendar; };
        environment.scheduleDelayedCall = [](std::chrono::milliseconds, std::function<void()>) {
            return std::unique_ptr<DelayedCall>(new NoCall);
        };
        // The log written once, as a user's store file holds it.
        const QString path = folder.filePath(QStringLiteral("KavelWorklog-06.store"));
        DatabaseWorklogPersistence(QStringLiteral("KavelWorklog"), false, path).save(datagen::generateWorklog({.years = benchmarkYears()}));
        store = std::make_unique<WorklogStore>(
            now, calendar, std::make_shared<CalendarService>(nullptr, nullptr, false),
            std::make_shared<DatabaseWorklogPersistence>(QStringLiteral("KavelWorklog"), false, path),
            WorklogInitialContent::empty, false, false,
            std::make_shared<BackupService>(folder.filePath(QStringLiteral("backups"))), &defaults, environment);
        storeIntroduction(*store).setIntroduction(std::make_shared<OnboardingState>(&defaults));
        storeIntroduction(*store).introduction()->show();
    }

    void open()
    {
        OnboardingViewServices services;
        services.appearance = appearance.get();
        services.practiceContent = [this](WorklogStore& practice, QWidget* parent) -> QWidget* {
            ContentViewServices content;
            content.registersWindow = false;
            content.now = [this] { return now; };
            content.currentCalendar = [this] { return calendar; };
            return new ContentView(practice, content, parent);
        };
        view = std::make_unique<OnboardingView>(*store, std::move(services));
        view->resize(1440, 900);
        view->show();
        view->grab();
    }
    OnboardingFlow& flow() { return view->flow(); }
    // The pages a step retired go before the next step, as the event loop lets them go.
    static void dropRetired() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    void restart()
    {
        storeIntroduction(*store).introduction()->restartProgress();
        flow().begin();
    }
};

// Kept from one benchmark to the next, and let go before the application ends.
std::unique_ptr<Introduction> kept;

Introduction& shared()
{
    if (!kept)
        kept = std::make_unique<Introduction>();
    return *kept;
}

// "Start guided onboarding" until the overview station is painted.
void BeginToFirstStation(benchmark::State& state)
{
    Introduction& i = shared();
    i.open();
    for (auto _ : state) {
        state.PauseTiming();
        Introduction::dropRetired();
        state.ResumeTiming();
        storeIntroduction(*i.store).introduction()->restartProgress();
        i.flow().begin();
        i.view->grab();
    }
}
BENCHMARK(BeginToFirstStation)->Unit(benchmark::kMillisecond)->UseRealTime();

// Next on the setup station until the practice timeline of the activity station is painted.
void NextToPracticeTimeline(benchmark::State& state)
{
    Introduction& i = shared();
    i.open();
    for (auto _ : state) {
        state.PauseTiming();
        i.restart();
        i.flow().move(1);
        i.view->grab();
        Introduction::dropRetired();
        state.ResumeTiming();
        i.flow().next();
        i.view->grab();
    }
}
BENCHMARK(NextToPracticeTimeline)->Unit(benchmark::kMillisecond)->UseRealTime();

// Keeping changed hours and a template: applied to the 5-year log and written to its file.
void FinishKeepingSettings(benchmark::State& state)
{
    Introduction& i = shared();
    i.open();
    std::int64_t start = 450;
    for (auto _ : state) {
        state.PauseTiming();
        storeIntroduction(*i.store).introduction()->show();
        i.restart();
        start = start == 450 ? 455 : 450;
        WorklogStore& practice = *storeIntroduction(*i.store).introduction()->practice();
        storeSchedules(practice).setCoreHours(start, 960, i.now);
        storeTemplates(practice).addTemplate(QStringLiteral("Kept template"), 15);
        i.flow().move(1);
        i.flow().setStart(QStringLiteral("07:30"));
        i.flow().applyHours(practice);
        i.flow().requestExit();
        i.flow().setTemplateKept(storeTemplates(practice).quickTemplates().front().id, true);
        Introduction::dropRetired();
        state.ResumeTiming();
        i.flow().finish(true);
    }
    state.counters["blocks"] = double(datagen::blockCount(storeSaving(*i.store).snapshot()));
}
BENCHMARK(FinishKeepingSettings)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace kavel

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    return kavel::runBenchmarks(argc, argv, [] { kavel::kept.reset(); });
}
