// A key press in the entry window's input over a store that holds the 5-year log, offscreen: from
// the key event until the window has checked the text for unresolved references against the
// log's known references, enabled or disabled its buttons and painted. Measured for a short
// account and for one of 2,000 characters, both holding references the log knows.
#include "BenchmarkRun.h"
#include "WorklogGenerator.h"
#include "ai/engine/AICredentialStore.h"
#include "ai/engine/ApplicationAI.h"
#include "ai/entry-view/AIEntryView.h"
#include "ai/gate/LocalInferenceGate.h"
#include "calendar/model/CalendarService.h"
#include "domain/references/ReferenceIndex.h"
#include "foundation/l10n/Defaults.h"
#include "reference-editor/ReferenceTextView.h"
#include "store/WorklogStore.h"
#include "store/WorklogInitialContent.h"

#include <QApplication>
#include <QDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

namespace kavel {
namespace {

const WorklogDays& fiveYears()
{
    static const WorklogDays days = datagen::generateWorklog({.years = benchmarkYears()}).days;
    return days;
}

// An account of about `length` characters, naming references the log holds.
QString account(qsizetype length)
{
    const std::vector<WorklogReference>& known = ReferenceIndex(fiveYears()).references;
    QString text;
    for (std::size_t i = 0; text.size() < length; ++i) {
        const WorklogReference& r = known[(i * 7) % known.size()];
        text += QStringLiteral("Von %1:00 bis %1:45 an %2[%3] gearbeitet, danach Mails. ")
                    .arg(8 + int(i % 9))
                    .arg(toText(r.kind), r.name);
    }
    return text;
}

// The entry window in a sheet over the program's store with the 5-year log and a ready cloud
// engine (a key in memory; nothing is sent).
struct EntryWindow {
    explicit EntryWindow(const QString& text)
        : store(Calendar(shape.zone).dateAt(shape.lastDay, 17, 0), Calendar(shape.zone),
                std::make_shared<CalendarService>(nullptr, nullptr, false), nullptr, WorklogInitialContent::empty,
                false, false, nullptr, nullptr)
    {
        store.setDays(fiveYears());
        LocalAIController::Parts parts = applicationAIParts(preferences, gate, folder.path());
        parts.credentials = std::make_shared<ProvidedAICredentials>(QStringLiteral("sk-bench-0123456789abcdefghij"));
        parts.provider = TextAIProvider::openai;
        controller = std::make_unique<LocalAIController>(std::move(parts));
        auto* column = new QVBoxLayout(&sheet);
        column->setContentsMargins(0, 0, 0, 0);
        view = new AIEntryView(store, *controller, nullptr, {}, &sheet);
        column->addWidget(view);
        sheet.resize(1000, 650);
        sheet.show();
        QApplication::setActiveWindow(&sheet);
        view->session().setInput(text);
        input = view->findChild<ReferenceTextView*>(QStringLiteral("aiEntryInput"));
        input->setFocus();
        input->moveCursor(QTextCursor::End);
        QCoreApplication::processEvents();
    }

    // Times one key press; taking it back again with Backspace is not timed.
    void pressEachRound(benchmark::State& state)
    {
        for (auto _ : state) {
            QTest::keyClick(input, Qt::Key_A);
            QCoreApplication::processEvents();
            state.PauseTiming();
            QTest::keyClick(input, Qt::Key_Backspace);
            QCoreApplication::processEvents();
            state.ResumeTiming();
        }
    }

    datagen::WorklogShape shape;
    WorklogStore store;
    MemoryDefaults preferences;
    LocalInferenceGate gate;
    QTemporaryDir folder;
    std::unique_ptr<LocalAIController> controller;
    QDialog sheet;
    AIEntryView* view = nullptr;
    ReferenceTextView* input = nullptr;
};

void TypeIntoTheAccount(benchmark::State& state)
{
    const QString text = account(state.range(0));
    EntryWindow window(text);
    if (!window.controller->ready() || !window.view->canGenerate()) {
        state.SkipWithError("the window does not allow generating");
        return;
    }
    window.pressEachRound(state);
    if (window.view->session().input() != text)
        state.SkipWithError("the input lost its text");
    state.counters["characters"] = double(text.size());
}
BENCHMARK(TypeIntoTheAccount)->Arg(300)->Arg(2000)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kavel

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return kavel::runBenchmarks(argc, argv);
}
