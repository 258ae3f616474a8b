// The entry assistant's text work on the GUI thread. Building a request scans the user's account
// for clock, duration and event phrases and picks the day's blocks it names; measured for an
// account of 2,000 characters and for one of 30,000 UTF-16 units, the longest the duration and
// event scans read, both on a day of 40 blocks, as a whole and per scan; the clock reading reads
// any length, measured at 300,000 units as well, where it should take ten times as long.
// Validating an answer reads 100 rows, turns them into proposals, checks their references and
// their clocks against the account's clocks as the request read them.
#include "BenchmarkRun.h"
#include "ai/model/AIContract.h"
#include "ai/model/AIEntryAnswer.h"
#include "ai/model/AIEntryClockEvidence.h"
#include "ai/model/AIEntryClockReading.h"
#include "ai/model/AIEntryDurationEvidence.h"
#include "ai/model/AIEntryReferences.h"
#include "ai/model/AIEntryTimeAnchor.h"
#include "ai/model/AIEntryTimeResolver.h"
#include "ai/model/AIValidationError.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>

#include <benchmark/benchmark.h>

#include <array>
#include <string>

namespace kavel {
namespace {

using namespace Qt::StringLiterals;

const QString dayKey = u"2026-03-04"_s;

// A full day of quarter-hour blocks from 07:00, with the titles a log really holds; some repeat.
std::vector<TimeBlock> fortyBlocks()
{
    const std::array<QString, 20> titles{
        u"Posteingang"_s,          u"Daily Standup"_s,        u"#[Website] Relaunch"_s, u"Review, Kunde A"_s,
        u"Sprint Planning"_s,      u"Kundentermin Müller"_s,  u"Code Review"_s,         u"Mittagspause"_s,
        u"Retro"_s,                u"1:1 mit @[Mira]"_s,      u"Support-Tickets"_s,     u"Réunion d'équipe"_s,
        u"Spotkanie z klientem"_s, u"Doku #[Website]"_s,      u"Release Notes"_s,       u"Telefonat Buchhaltung"_s,
        u"Architecture Sync"_s,    u"Onboarding Praktikant"_s, u"Backlog-Pflege"_s,     u"Wochenabschluss"_s,
    };
    std::vector<TimeBlock> blocks;
    for (int i = 0; i < 40; ++i) {
        TimeBlock b;
        b.id = QUuid::createUuid();
        b.title = titles[static_cast<std::size_t>(i) % titles.size()];
        b.startMinute = 7 * 60 + 15 * i;
        b.endMinute = b.startMinute + 15;
        b.kind = i % 7 == 3 ? BlockKind::pause : (i % 5 == 0 ? BlockKind::calendar : BlockKind::logged);
        blocks.push_back(std::move(b));
    }
    return blocks;
}

// Dictated accounts in the four languages: clocks in digits and words, half and quarter forms,
// a.m. and p.m., ranges, durations, a fraction, and events named after the day's blocks.
const std::array<QString, 9> sentences{
    u"von halb neun bis zum Daily an #[Website] gearbeitet, danach 30 Minuten Mails. "_s,
    u"Nach dem Daily Standup bis Viertel nach zehn am Relaunch, dann 45 min Review mit @[Mira]. "_s,
    u"worked from 9 to 5 on the release, call at 4pm, review until 5:30pm, 2 hours of tickets. "_s,
    u"after the sprint planning 20 minutes of notes, then before the code review some quick fixes. "_s,
    u"de 9 heures à 11 heures atelier, à partir de 9h30 réunion, puis 2 heures de code. "_s,
    u"après le Kundentermin Müller 15 minutes de compte rendu, jusqu'à la Retro des tickets. "_s,
    u"od ósmej do dwunastej spotkania, potem 2 godziny @Mira, po Retro 30 minut dokumentacji. "_s,
    u"um 13 Uhr Mittag, ab Viertel vor zwei bis 15:30 Doku, 1,5 Stunden Support, vor der Mittagspause Tickets. "_s,
    u"at quarter past eight the inbox, until the Architecture Sync 40 minutes of backlog, 11 a.m. the release notes. "_s,
};

// The sentences in turn, cut at exactly `length` UTF-16 units.
QString account(qsizetype length)
{
    QString text;
    text.reserve(length + 200);
    for (std::size_t i = 0; text.size() < length; ++i)
        text += sentences[i % sentences.size()];
    text.truncate(length);
    return text;
}

template <typename T>
QJsonArray toArray(const std::vector<T>& items)
{
    QJsonArray array;
    for (const T& item : items)
        array.append(item.toJson());
    return array;
}

struct Request {
    QString json;
    std::size_t anchors = 0;
    std::size_t clocks = 0;
    std::size_t durations = 0;
    std::size_t events = 0;
};

// The text evidence of one request, written as the model receives it.
Request buildRequest(const QString& text, const std::vector<TimeBlock>& blocks)
{
    const std::vector<AIEntryTimeAnchor> context =
        AIEntryTimeResolver::contextAnchors(text, AIEntryTimeAnchor::make(blocks, dayKey));
    const std::vector<AIEntryClockEvidence::Phrase> clocks = AIEntryClockEvidence::phrases(text);
    const std::vector<AIEntryDurationEvidence::Phrase> durations = AIEntryDurationEvidence::phrases(text);
    const std::vector<AIEntryTimeResolver::Phrase> events = AIEntryTimeResolver::eventPhrases(text, context);
    QJsonObject input;
    input[u"availableTimeAnchors"_s] = toArray(context);
    input[u"clockPhrases"_s] = toArray(clocks);
    input[u"durationPhrases"_s] = toArray(durations);
    input[u"eventPhrases"_s] = toArray(events);
    input[u"selectedDate"_s] = dayKey;
    input[u"text"_s] = text;
    return {AIContract::json(input, true), context.size(), clocks.size(), durations.size(), events.size()};
}

void BM_RequestBuild(benchmark::State& state)
{
    const QString text = account(state.range(0));
    const std::vector<TimeBlock> blocks = fortyBlocks();
    Request request;
    for (auto _ : state) {
        request = buildRequest(text, blocks);
        benchmark::DoNotOptimize(request);
    }
    // An empty scan would measure the length limit instead of the work.
    if (request.anchors == 0 || request.clocks == 0 || request.durations == 0 || request.events == 0)
        state.SkipWithError("a scan found nothing");
    state.counters["anchors"] = static_cast<double>(request.anchors);
    state.counters["clocks"] = static_cast<double>(request.clocks);
    state.counters["durations"] = static_cast<double>(request.durations);
    state.counters["events"] = static_cast<double>(request.events);
}
BENCHMARK(BM_RequestBuild)->Arg(2'000)->Arg(30'000)->Unit(benchmark::kMillisecond);

// The scans one at a time, to show where a request's time goes.
void BM_ClockPhrases(benchmark::State& state)
{
    const QString text = account(state.range(0));
    std::size_t found = 0;
    for (auto _ : state) {
        const auto phrases = AIEntryClockEvidence::phrases(text);
        found = phrases.size();
        benchmark::DoNotOptimize(phrases);
    }
    if (found == 0)
        state.SkipWithError("no clock phrase found");
}
BENCHMARK(BM_ClockPhrases)->Arg(2'000)->Arg(30'000)->Arg(300'000)->Unit(benchmark::kMillisecond);

void BM_DurationPhrases(benchmark::State& state)
{
    const QString text = account(state.range(0));
    std::size_t found = 0;
    for (auto _ : state) {
        const auto phrases = AIEntryDurationEvidence::phrases(text);
        found = phrases.size();
        benchmark::DoNotOptimize(phrases);
    }
    if (found == 0)
        state.SkipWithError("no duration phrase found");
}
BENCHMARK(BM_DurationPhrases)->Arg(2'000)->Arg(30'000)->Unit(benchmark::kMillisecond);

void BM_ContextAnchors(benchmark::State& state)
{
    const QString text = account(state.range(0));
    const std::vector<AIEntryTimeAnchor> anchors = AIEntryTimeAnchor::make(fortyBlocks(), dayKey);
    std::size_t found = 0;
    for (auto _ : state) {
        const auto context = AIEntryTimeResolver::contextAnchors(text, anchors);
        found = context.size();
        benchmark::DoNotOptimize(context);
    }
    if (found == 0)
        state.SkipWithError("no context anchor found");
}
BENCHMARK(BM_ContextAnchors)->Arg(2'000)->Arg(30'000)->Unit(benchmark::kMillisecond);

void BM_EventPhrases(benchmark::State& state)
{
    const QString text = account(state.range(0));
    const std::vector<AIEntryTimeAnchor> context =
        AIEntryTimeResolver::contextAnchors(text, AIEntryTimeAnchor::make(fortyBlocks(), dayKey));
    std::size_t found = 0;
    for (auto _ : state) {
        const auto phrases = AIEntryTimeResolver::eventPhrases(text, context);
        found = phrases.size();
        benchmark::DoNotOptimize(phrases);
    }
    if (found == 0)
        state.SkipWithError("no event phrase found");
}
BENCHMARK(BM_EventPhrases)->Arg(2'000)->Arg(30'000)->Unit(benchmark::kMillisecond);

// 100 rows that quote the account: clocks, events of the day and durations, in every side.
QString hundredRows()
{
    const std::array<std::array<const char*, 3>, 8> quotes{{
        {R"("halb neun")", R"("bis zum Daily")", "null"},
        {R"("Nach dem Daily Standup")", R"("Viertel nach zehn")", "null"},
        {R"("4pm")", "null", R"("2 hours")"},
        {"null", R"("5:30pm")", R"("45 min")"},
        {R"("9h30")", "null", R"("2 heures")"},
        {R"("après le Kundentermin Müller")", "null", R"("15 minutes")"},
        {"null", R"("vor der Mittagspause")", R"("30 minut")"},
        {R"("13 Uhr")", R"("15:30")", "null"},
    }};
    QString rows;
    for (int i = 0; i < 100; ++i) {
        const auto& q = quotes[static_cast<std::size_t>(i) % quotes.size()];
        if (i > 0)
            rows += u',';
        rows += u"[\"2026-03-04\",\"#[Website] Umsetzung %1\",\"mit @[Mira]\",%2,%3,%4]"_s.arg(i).arg(
            QString::fromUtf8(q[0]), QString::fromUtf8(q[1]), QString::fromUtf8(q[2]));
    }
    return u"```json\n{\"entries\":["_s + rows + u"],\"projectReferences\":[\"#[Website]\"]}\n```"_s;
}

// Decoding, proposals, reference check and clock feedback, in the order a run takes them.
void BM_ValidateHundredRows(benchmark::State& state)
{
    const QString source = account(state.range(0));
    const QString answer = hundredRows();
    const std::vector<WorklogReference> known{{ReferenceKind::project, u"Website"_s},
                                              {ReferenceKind::person, u"Mira"_s}};
    const std::set<QString> projects{known[0].id()};
    std::size_t proposals = 0;
    for (auto _ : state) {
        // The run's request reads the account's clocks once, for what it offers and for every
        // check: that reading is the request's cost, and what the check learns of the text stays
        // with the request, so each check starts from a fresh one.
        state.PauseTiming();
        const AIEntryClockReading clocks(source);
        state.ResumeTiming();
        try {
            const AIEntryAnswer decoded = AIContract::decode<AIEntryAnswer>(answer);
            const std::vector<AIEntryProposal> checked = AIEntryReferences::checked(
                decoded.proposalsAgainst(clocks), decoded.projectReferences, source, known, projects);
            const std::optional<QString> feedback = AIEntryClockEvidence::feedback(checked, clocks);
            proposals = checked.size();
            benchmark::DoNotOptimize(feedback);
        } catch (const AIValidationError& error) {
            const std::string message = error.text().toStdString();
            state.SkipWithError(message.c_str());
            break;
        }
    }
    if (!state.error_occurred() && proposals != 100)
        state.SkipWithError("not every row became a proposal");
}
BENCHMARK(BM_ValidateHundredRows)->Arg(2'000)->Arg(30'000)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kavel

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return kavel::runBenchmarks(argc, argv);
}
