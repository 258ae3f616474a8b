#pragma once

// Results built by hand, in Berlin, for the CSV, PDF and sheet tests, and the peers that read
// the files back.
#include "statistics/engine/StatisticsResult.h"

#include "statistics/engine/StatisticsFixtures.h"
#include "store/StoreTestSupport.h"
#include "support/TestSupport.h"
#include "workflows/reports/ReportFixtures.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryFile>

namespace kavel::test {

// One past day, nothing counted: the smallest result there is.
inline StatisticsResult oneDayResult(QDate date = {2026, 3, 4})
{
    StatisticsResult r;
    r.query = StatisticsQuery::fresh(berlinCalendar.dateAt(date, 9, 30));
    r.query.period = StatisticsPeriod::custom;
    r.range = {dayKey(date), dayKey(date)};
    r.generatedAt = utcInstant("2026-03-10T08:05:09Z").addingSeconds(0.75);
    r.calendar = berlinCalendar;
    r.days = {{dayKey(date), 0, {}}};
    return r;
}

// `days` days from `first` on, `minutes` on each (0 when none are given).
inline StatisticsResult daysResult(QDate first, int days, std::function<std::int64_t(int)> minutes = {})
{
    StatisticsResult r = oneDayResult(first);
    r.days.clear();
    for (int i = 0; i < days; ++i) {
        const std::int64_t m = minutes ? minutes(i) : 0;
        r.days.push_back({dayKey(first.addDays(i)), m, {}});
        r.minutes += m;
        r.activeDays += m > 0 ? 1 : 0;
    }
    r.range = {dayKey(first), dayKey(first.addDays(days - 1))};
    return r;
}

inline StatisticsEntry listed(QDate day, TimeBlock block, std::int64_t net, std::set<QString> projects = {})
{
    // Made by hand, without the references a calculation reads: the exports read them themselves.
    return {dayKey(day), std::move(block), net, std::move(projects), std::nullopt};
}

// The rows of a CSV file as Python's csv module reads them (utf-8-sig, ";"); none without python3.
inline std::optional<std::vector<QStringList>> readCsv(const QByteArray& csv)
{
    QTemporaryFile file;
    if (!file.open())
        return std::nullopt;
    file.write(csv);
    file.close();
    const auto out = runTool(QStringLiteral("python3"),
                             {QStringLiteral("-c"),
                              QStringLiteral("import csv,sys,json; f=open(sys.argv[1], encoding='utf-8-sig', newline='');"
                                             " print(json.dumps(list(csv.reader(f, delimiter=';'))))"),
                              file.fileName()});
    if (!out)
        return std::nullopt;
    std::vector<QStringList> rows;
    for (const QJsonValue& row : QJsonDocument::fromJson(*out).array()) {
        QStringList cells;
        for (const QJsonValue& cell : row.toArray())
            cells << cell.toString();
        rows.push_back(cells);
    }
    return rows;
}

} // namespace kavel::test
