// Finding the meeting link of an event whose notes run to the 100,000 characters that are
// searched: notes without a link at all (the whole text is read), notes whose only link comes
// last, and notes of non-Latin text with many unrelated links.
#include "BenchmarkRun.h"
#include "calendar/model/MeetingLinkResolver.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace kavel {
namespace {

QString filler(const QString& piece, qsizetype length)
{
    QString text;
    text.reserve(length + piece.size());
    while (text.size() < length)
        text += piece;
    text.truncate(length);
    return text;
}

CalendarEventSnapshot eventWith(QString note)
{
    CalendarEventSnapshot e;
    e.identifier = QStringLiteral("bench");
    e.title = QStringLiteral("Weekly");
    e.note = std::move(note);
    return e;
}

void run(benchmark::State& state, const CalendarEventSnapshot& event, bool expectLink)
{
    for (auto _ : state) {
        const std::optional<MeetingLink> link = MeetingLinkResolver::resolve(event);
        if (link.has_value() != expectLink)
            state.SkipWithError("unexpected result");
        benchmark::DoNotOptimize(link);
    }
}

void BM_ResolveNotesWithoutLink(benchmark::State& state)
{
    run(state, eventWith(filler(QStringLiteral("Agenda: review &amp; plan the sprint. "), 100'000)), false);
}
BENCHMARK(BM_ResolveNotesWithoutLink)->Unit(benchmark::kMicrosecond);

void BM_ResolveLinkAtTheEnd(benchmark::State& state)
{
    const QString link = QStringLiteral(" https://teams.microsoft.com/l/meetup-join/19%3ameeting/0");
    run(state, eventWith(filler(QStringLiteral("Notizen für die Woche, "), 100'000 - link.size()) + link), true);
}
BENCHMARK(BM_ResolveLinkAtTheEnd)->Unit(benchmark::kMicrosecond);

void BM_ResolveManyOtherLinksAndAccents(benchmark::State& state)
{
    // Beyond the searched length, in combining characters: the cut itself needs the rules.
    run(state,
        eventWith(filler(QStringLiteral("Re\u0301union https://intranet.example.com/page?id=1 \u4F1A\u8B70 "), 150'000)),
        false);
}
BENCHMARK(BM_ResolveManyOtherLinksAndAccents)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace kavel

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return kavel::runBenchmarks(argc, argv);
}
