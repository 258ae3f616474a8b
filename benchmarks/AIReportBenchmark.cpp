// The AI report's work on the GUI thread. The window filters the report and groups its
// references on every render: a month of 12 blocks a day, one project chosen. A change request's
// 40 edits are checked and applied to a 50 KB report. The export lays out a PDF of 20 pages.
#include "BenchmarkRun.h"
#include "ai/model/AIEditScope.h"
#include "ai/model/AIReportFiltering.h"
#include "ai/report/AIReportExport.h"

#include <QApplication>
#include <QTimeZone>

#include <benchmark/benchmark.h>

#include <array>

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

} // namespace
} // namespace kavel

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    return kavel::runBenchmarks(argc, argv);
}
