// The AI report's work on the GUI thread. The window filters the report and groups its
// references on every render: a month of 12 blocks a day, one project chosen. A change request's
// 40 edits are checked and applied to a 50 KB report. The export lays out a PDF of 20 pages.
// A generation packs 200 sources by the on-device engine's own token count before its first
// chunk goes out.
#include "BenchmarkRun.h"
#include "TextModelWriter.h"
#include "ai/engine/ApplicationAI.h"
#include "ai/engine/FutureResults.h"
#include "ai/gate/LocalInferenceGate.h"
#include "ai/model/AIEditScope.h"
#include "ai/model/AIPromptTemplate.h"
#include "ai/model/AIReportFiltering.h"
#include "ai/report/AIContextSnapshot.h"
#include "ai/report/AIReportExport.h"
#include "ai/report/AIReportSession.h"
#include "foundation/l10n/Defaults.h"
#include "store/WorklogStore.h"
#include "store/WorklogInitialContent.h"
#include "text-ai/TextAIError.h"
#include "text-ai/TextEngine.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimeZone>

#include <benchmark/benchmark.h>

#include <array>
#include <ctime>
#include <functional>
#include <utility>

namespace kavel {
namespace {

using namespace Qt::StringLiterals;

const Calendar berlin(QTimeZone(QByteArrayLiteral("Europe/Berlin")));

WorklogReport month()
{
    const std::array<QString, 6> titles{u"Umsetzung #[Kunde A] #[Backend]"_s, u"Review mit @[Mira] #[Kunde B]"_s,
                                        u"Daily #[Intern]"_s,                u"Support #[Kunde A] @[Jonas]"_s,
                                        u"Planung #[Kunde C]"_s,             u"Doku #[Kunde B] #[Frontend]"_s};
    WorklogReport report;
    report.calendar = berlin;
    report.includeNotes = true;
    for (int d = 0; d < 30; ++d) {
        ReportDay day;
        day.date = berlin.startOfDay(QDate(2026, 3, 1).addDays(d));
        for (int i = 0; i < 12; ++i) {
            TimeBlock b;
            b.id = QUuid::createUuid();
            b.title = titles[std::size_t(i) % titles.size()];
            b.note = i % 3 == 0 ? u"mit @[Lena] abgestimmt"_s : QString();
            b.startMinute = 7 * 60 + 50 * i;
            b.endMinute = b.startMinute + 45;
            b.kind = i == 5 ? BlockKind::pause : (i == 9 ? BlockKind::planned : BlockKind::logged);
            day.blocks.push_back(b);
        }
        TimeBlock lunch;
        lunch.id = QUuid::createUuid();
        lunch.title = u"Mittag"_s;
        lunch.startMinute = 12 * 60;
        lunch.endMinute = 13 * 60;
        lunch.kind = BlockKind::pause;
        day.blocks.push_back(lunch);
        report.days.push_back(std::move(day));
    }
    return report;
}

void BM_FilterAndGroupMonth(benchmark::State& state)
{
    const WorklogReport report = month();
    const std::set<QString> projects{u"#kunde a"_s, u"#kunde b"_s, u"#kunde c"_s};
    const Date now = berlin.dateAt(QDate(2026, 3, 20), 11, 0);
    for (auto _ : state) {
        const WorklogReport filtered =
            AIReportFiltering::filter(report, {u"#kunde a"_s, u"@mira"_s, u"@jonas"_s}, now, berlin, projects);
        const AIReportFiltering::Groups groups = AIReportFiltering::groups(report, projects);
        benchmark::DoNotOptimize(filtered.days.size() + groups.tags.size());
    }
}
BENCHMARK(BM_FilterAndGroupMonth)->Unit(benchmark::kMillisecond);

// A report of about 50 KB in paragraphs of three lines, with umlauts; edits every few paragraphs.
QString fiftyKilobytes()
{
    QStringList paragraphs;
    for (int i = 0; paragraphs.join(u"\n\n"_s).size() < 50'000; ++i)
        paragraphs << u"Abschnitt %1: Für #[Kunde A] wurden die Änderungen am Export geprüft.\n"
                      u"- Gespräch mit @[Mira] über die Übergabe\n- Tests ergänzt und Fehler %1 behoben"_s.arg(i);
    return paragraphs.join(u"\n\n"_s);
}

void BM_FortyEditsOnFiftyKilobytes(benchmark::State& state)
{
    const QString text = fiftyKilobytes();
    const int paragraphs = int(text.count(u"\n\n"_s)) + 1;
    std::vector<ReportEditPatch> edits;
    for (int i = 0; i < 40; ++i) {
        const int paragraph = i * (paragraphs / 40) + 1;
        edits.push_back({u"p"_s + QString::number(paragraph), u"Fehler %1 behoben"_s.arg(paragraph - 1),
                         u"Fehler %1 endgültig behoben"_s.arg(paragraph - 1)});
    }
    for (auto _ : state) {
        const AIEditScope scope(text, 3, std::nullopt, false);
        const AIEditScope::Applied applied = scope.applying(edits, text, 3);
        benchmark::DoNotOptimize(applied.text.size());
    }
    state.counters["bytes"] = double(text.toUtf8().size());
}
BENCHMARK(BM_FortyEditsOnFiftyKilobytes)->Unit(benchmark::kMillisecond);

void BM_PdfOfTwentyPages(benchmark::State& state)
{
    QStringList lines;
    for (int i = 0; i < 20 * 40; ++i)
        lines << u"Zeile %1: Für #Kunde A die Übergabe vorbereitet und mit @Mira abgestimmt."_s.arg(i);
    const QString text = lines.join(u'\n');
    QByteArray pdf;
    for (auto _ : state) {
        pdf = AIReportExport::pdf(text);
        benchmark::DoNotOptimize(pdf.size());
    }
    state.counters["pages"] = double(pdf.count("/Type /Page") - pdf.count("/Type /Pages"));
}
BENCHMARK(BM_PdfOfTwentyPages)->Unit(benchmark::kMillisecond);

// --- Packing by the on-device tokenizer

// 200 entries over 17 working days as they are logged: varied titles with projects and people,
// notes of one or two sentences, a lunch break and a plan now and then.
WorklogDays twoHundredEntries()
{
    const std::array<QString, 8> titles{
        u"Umsetzung Exportdialog für #[Kunde A] #[Backend]"_s,
        u"Review der Schnittstelle mit @[Mira Schulte] #[Kunde B]"_s,
        u"Daily #[Intern]"_s,
        u"Support-Ticket 4711: Anmeldung schlägt fehl #[Kunde A] @[Jonas]"_s,
        u"Planung Sprint 14 #[Kunde C]"_s,
        u"Dokumentation der Berechtigungen #[Kunde B] #[Frontend]"_s,
        u"Mittagspause"_s,
        u"Abstimmung Angebot Wartungsvertrag mit @[Lena Kröger] #[Website Relaunch]"_s};
    const std::array<QString, 5> notes{
        u"Fehler beim Zeitzonenwechsel gefunden und mit einem Test abgesichert; Rückmeldung an @[Jonas] geschickt."_s,
        u"Entwurf besprochen, offene Fragen zur Abrechnung gesammelt. Nächster Termin am Donnerstag."_s,
        u""_s,
        u"Migration der Tabellen vorbereitet, Ladezeit von 4,2 s auf 0,8 s gesenkt."_s,
        u"Mit #[Kunde C] die Prioritäten für das nächste Quartal geklärt und im Protokoll festgehalten."_s};
    WorklogDays days;
    int n = 0;
    for (int d = 0; n < 200; ++d) {
        const QDate date = QDate(2026, 3, 2).addDays(d);
        if (date.dayOfWeek() > 5)
            continue;
        std::vector<TimeBlock> blocks;
        for (int i = 0; i < 12 && n < 200; ++i, ++n) {
            TimeBlock b;
            b.id = QUuid::createUuid();
            b.title = titles[std::size_t(n) % titles.size()];
            b.note = notes[std::size_t(n) % notes.size()];
            b.startMinute = 8 * 60 + 40 * i;
            b.endMinute = b.startMinute + 35;
            b.kind = b.title == u"Mittagspause" ? BlockKind::pause : (i == 11 ? BlockKind::planned : BlockKind::logged);
            blocks.push_back(std::move(b));
        }
        days.emplace(berlin.startOfDay(date), std::move(blocks));
    }
    return days;
}

// The real engine for loading and counting; the first chunk's request is where the timing stops,
// so it is answered with a cancellation and nothing is generated. The model is loaded before the
// clock runs and stays loaded: the packing, not the model's load, is what is timed.
class FirstChunkEngine final : public LocalTextAIService {
public:
    explicit FirstChunkEngine(QString folder)
        : m_folder(std::move(folder)), m_engine(0.0f, 0.8f, 20, 1.5f, QStringLiteral("random.gguf"))
    {
    }

    QFuture<void> load(const QUrl&, const CancellationToken& cancellation) override
    {
        return m_engine.load(QUrl::fromLocalFile(m_folder), cancellation);
    }
    QFuture<QString> generate(const QString& prompt, const QString& input, int, const CancellationToken&) override
    {
        if (!firstChunk) {
            firstChunk = {prompt, input};
            if (onFirstChunk)
                onFirstChunk();
        }
        return failedFuture<QString>(TextAICancelled());
    }
    QFuture<int> tokenCount(const QString& prompt, const QString& input) override
    {
        ++counts;
        return m_engine.tokenCount(prompt, input);
    }
    QFuture<bool> fitsWithin(const QString& prompt, const QString& input, int budget) override
    {
        ++counts;
        return m_engine.fitsWithin(prompt, input, budget);
    }
    QFuture<void> unload() override { return finishedFuture(); }

    // The first chunk's prompt and input, once it was asked for; the measurements asked for.
    std::optional<std::pair<QString, QString>> firstChunk;
    std::function<void()> onFirstChunk;
    int counts = 0;
    int tokens(const std::pair<QString, QString>& request) { return m_engine.tokenCount(request.first, request.second).result(); }

private:
    QString m_folder;
    TextEngine m_engine;
};

double processSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// From generate() until the first chunk is handed to the engine, by the clock (the engine counts
// on a thread of its own); "cpu" is the whole process's processor time for the same span.
void BM_PackTwoHundredSourcesOnDevice(benchmark::State& state)
{
    QTemporaryDir folder;
    datagen::writeTextModel(QStringLiteral(KAVEL_TEXT_VOCABULARY), QDir(folder.path()).filePath(u"random.gguf"_s),
                            {{}, 7});
    const WorklogDays days = twoHundredEntries();
    const Date now = berlin.dateAt(QDate(2026, 3, 27), 17, 0);
    WorklogStore store(now, berlin, nullptr, nullptr, WorklogInitialContent::empty, true, false, nullptr, nullptr);
    store.setDays(days);
    WorklogReport report;
    report.calendar = berlin;
    report.includeNotes = true;
    for (const auto& [date, blocks] : days)
        report.days.push_back({date, blocks, {}});
    const AIContextSnapshot snapshot = AIContextSnapshot::make(report, store, now);
    QString prompt;
    for (const AIPromptTemplate& t : AIPromptTemplate::defaults()) {
        if (t.kind == AIPromptTemplateKind::weekly)
            prompt = t.prompt;
    }

    MemoryDefaults preferences;
    LocalInferenceGate gate;
    QTemporaryDir data;
    LocalAIController::Parts parts = applicationAIParts(preferences, gate, data.path());
    auto engine = std::make_shared<FirstChunkEngine>(folder.path());
    parts.engine = engine;
    parts.requiresModel = false;
    parts.provider = TextAIProvider::local;
    parts.hardware.vectorExtensions = true;
    parts.hardware.memoryBytes = LocalAIHardware::requiredMemoryBytes;
    LocalAIController controller(std::move(parts));
    // Loaded here, not by the first round's request, which would time the load too.
    try {
        engine->load({}, {}).waitForFinished();
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
        return;
    }

    int chunks = 0;
    double cpu = 0;
    for (auto _ : state) {
        AIReportSession session;
        engine->onFirstChunk = [&session, &chunks] { chunks = session.progress().section(u' ', -1).toInt(); };
        engine->firstChunk.reset();
        engine->counts = 0;
        QElapsedTimer clock;
        const double cpuStart = processSeconds();
        clock.start();
        session.generate(snapshot, prompt, controller);
        while (session.busy() && !engine->firstChunk)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        cpu += processSeconds() - cpuStart;
        if (!engine->firstChunk || session.requests().size() != 1) {
            state.SkipWithError(qPrintable(u"no chunk went out: "_s + session.error().value_or(u"no error"_s)));
            return;
        }
        while (session.busy())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    }
    state.counters["sources"] = double(snapshot.sources.size());
    state.counters["chunks"] = chunks;
    state.counters["counts"] = engine->counts;
    state.counters["first chunk tokens"] = engine->tokens(*engine->firstChunk);
    state.counters["cpu ms"] = benchmark::Counter(cpu * 1000, benchmark::Counter::kAvgIterations);
}
// One round per run: the engine keeps what it learnt of the lines it counted, and a second round
// over the same sources would find them all counted.
BENCHMARK(BM_PackTwoHundredSourcesOnDevice)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace
} // namespace kavel

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    return kavel::runBenchmarks(argc, argv);
}
