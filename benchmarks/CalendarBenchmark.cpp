// The calendar files of a busy user: a vdir folder of 2,000 item files, 30 of them series
// (daily, weekly, monthly, yearly; begun up to ten years ago; with exceptions and moved
// occurrences), the rest single meetings over two years, some all-day, some floating.
#include "BenchmarkRun.h"

#include "calendar/system/FileCalendarIndex.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

#include <benchmark/benchmark.h>

#include <random>

namespace kavel {
namespace {

constexpr int eventCount = 2000;
// Items numbered below this become series, the other 1,970 single meetings; each goes into a file
// of its own.
constexpr int seriesCount = 30;

// Gives a date-time without zone or trailing Z, so the caller decides: with a TZID it is Berlin
// time, without one it floats. 2 June 2025 at 9:00 becomes 20250602T090000.
QByteArray stamp(QDate day, int hour, int minute)
{
    return day.toString(QStringLiteral("yyyyMMdd")).toLatin1() + 'T' +
           QStringLiteral("%1%2").arg(hour, 2, 10, QLatin1Char('0')).arg(minute, 2, 10, QLatin1Char('0')).toLatin1() +
           "00";
}

// The closing line is appended directly, so the events passed in must end with their own line
// break.
QByteArray wrap(const QByteArray& events)
{
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//KavelWorklog bench//EN\r\n" + events + "END:VCALENDAR\r\n";
}

// The number alone picks the rule, so 30 series give five of each; the generator varies only the
// first day and the hour.
QByteArray series(int n, std::mt19937& random)
{
    const QByteArray uid = "series-" + QByteArray::number(n);
    // The draw is unsigned and is cast before the minus sign; negating it first would wrap around.
    const QDate first = QDate(2025, 6, 2).addDays(-int(random() % 3650));
    const int hour = 8 + int(random() % 9);
    static const char* const rules[] = {"FREQ=DAILY;BYDAY=MO,TU,WE,TH,FR", "FREQ=WEEKLY;BYDAY=MO",
                                        "FREQ=WEEKLY;INTERVAL=2;BYDAY=TU,TH", "FREQ=MONTHLY;BYDAY=1WE",
                                        "FREQ=DAILY;COUNT=400", "FREQ=YEARLY"};
    const char* rule = rules[n % 6];
    // Remainder 5 is the yearly rule, so this test must stay in step with the order of the rules
    // above.
    const bool allDay = n % 6 == 5;
    QByteArray text = "BEGIN:VEVENT\r\nUID:" + uid + "\r\nSUMMARY:Series " + QByteArray::number(n) + "\r\n";
    if (allDay) {
        text += "DTSTART;VALUE=DATE:" + first.toString(QStringLiteral("yyyyMMdd")).toLatin1() + "\r\n";
    } else {
        text += "DTSTART;TZID=Europe/Berlin:" + stamp(first, hour, 0) + "\r\nDURATION:PT45M\r\n";
        // A few skipped and one moved occurrence near the read days.
        for (int k = 0; k < 5; ++k)
            text += "EXDATE;TZID=Europe/Berlin:" + stamp(first.addDays(7 * k), hour, 0) + "\r\n";
    }
    text += QByteArray("RRULE:") + rule + "\r\nEND:VEVENT\r\n";
    // The second event repeats the series' UID and names the original start in RECURRENCE-ID.
    // Remainders 0 and 3 of six get one, the weekday and the monthly rule: ten series.
    if (!allDay && n % 3 == 0) {
        text += "BEGIN:VEVENT\r\nUID:" + uid + "\r\nSUMMARY:Series moved\r\nRECURRENCE-ID;TZID=Europe/Berlin:" +
                stamp(first, hour, 0) + "\r\nDTSTART;TZID=Europe/Berlin:" + stamp(first.addDays(1), hour + 1, 0) +
                "\r\nDURATION:PT45M\r\nEND:VEVENT\r\n";
    }
    return wrap(text);
}

QByteArray single(int n, std::mt19937& random)
{
    // Days run from 1 June 2024 to 31 May 2026 and so cover all of 2025, the year DayRead walks
    // through.
    const QDate day = QDate(2024, 6, 1).addDays(int(random() % 730));
    const int hour = 7 + int(random() % 11);
    const QByteArray uid = "single-" + QByteArray::number(n);
    QByteArray text = "BEGIN:VEVENT\r\nUID:" + uid + "\r\nSUMMARY:Meeting " + QByteArray::number(n) +
                      "\r\nDESCRIPTION:Agenda and notes https://meet.example.org/" + uid +
                      "\r\nLOCATION:Room " + QByteArray::number(n % 12) + "\r\n";
    // The order matters for numbers divisible by both: 425 becomes all-day, not floating.
    if (n % 25 == 0)
        text += "DTSTART;VALUE=DATE:" + day.toString(QStringLiteral("yyyyMMdd")).toLatin1() + "\r\n";
    else if (n % 17 == 0)
        text += "DTSTART:" + stamp(day, hour, 30) + "\r\nDTEND:" + stamp(day, hour + 1, 0) + "\r\n";
    else
        text += "DTSTART;TZID=Europe/Berlin:" + stamp(day, hour, 0) + "\r\nDTEND;TZID=Europe/Berlin:" +
                stamp(day, hour, 50) + "\r\nATTENDEE;PARTSTAT=ACCEPTED:mailto:a@example.org\r\n";
    return wrap(text + "END:VEVENT\r\n");
}

struct CalendarFolder {
    QTemporaryDir root;
    // Initialised from root, which must therefore stay declared before it.
    QString folder = root.filePath(QStringLiteral("work"));

    CalendarFolder()
    {
        QDir().mkpath(folder);
        // The fixed seed gives the same files on every run. All items draw from this one sequence,
        // so an extra draw in one changes those after it.
        std::mt19937 random(20250602);
        for (int n = 0; n < eventCount; ++n) {
            QFile file(QDir(folder).filePath(QStringLiteral("item-%1.ics").arg(n)));
            if (!file.open(QIODevice::WriteOnly))
                std::abort();
            file.write(n < seriesCount ? series(n, random) : single(n, random));
        }
    }

    // Written once, on the first call, which both benchmarks make before their timed loop.
    static const CalendarFolder& shared()
    {
        static const CalendarFolder folder;
        return folder;
    }
};

void IndexBuild(benchmark::State& state)
{
    const CalendarFolder& files = CalendarFolder::shared();
    std::size_t items = 0;
    for (auto _ : state) {
        const FileCalendarIndex index = FileCalendarIndex::build({files.root.path()});
        items = index.entries().front().items.size();
        benchmark::DoNotOptimize(items);
    }
    state.counters["items"] = double(items);
}
BENCHMARK(IndexBuild)->Unit(benchmark::kMillisecond);

void DayRead(benchmark::State& state)
{
    const CalendarFolder& files = CalendarFolder::shared();
    // Built outside the loop, so only the day queries are timed.
    const FileCalendarIndex index = FileCalendarIndex::build({files.root.path()});
    const QString id = index.entries().front().calendar.identifier;
    const Calendar berlin(QTimeZone(QByteArrayLiteral("Europe/Berlin")));
    QDate day(2025, 1, 1);
    std::size_t events = 0;
    for (auto _ : state) {
        // Every iteration another day of the year, as a user moves through the weeks.
        day = day.addDays(1);
        // The day advances before the read: the first is 2 January, and 31 December is followed by
        // 1 January.
        if (day.year() > 2025)
            day = QDate(2025, 1, 1);
        // Both ends are starts of days in Berlin, so 30 March 2025 spans 23 hours, not 24.
        const auto read = index.events(berlin.startOfDay(day), berlin.startOfDay(day.addDays(1)), id, berlin);
        // A read without a result counts as no events but still as an iteration in the average.
        events += read ? read->size() : 0;
        benchmark::DoNotOptimize(read);
    }
    state.counters["events/day"] = double(events) / double(state.iterations());
}
BENCHMARK(DayRead)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kavel

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return kavel::runBenchmarks(argc, argv);
}
