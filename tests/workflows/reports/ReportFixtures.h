/*
 * Gives the tests reports with known content and a way to run outside programs on the results.
 * Blocks go into days and days into a report, and one shared calendar sets both the start of a day
 * and the report's own time zone, so that dates and labels agree.
 */
#pragma once

// Reports built by hand, in Berlin, for the exporter and file tests.
#include "domain/features/WorklogReport.h"
#include "foundation/core/Calendar.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTimeZone>

#include <optional>

namespace kavel::test {

inline const Calendar reportCalendar{QTimeZone(QByteArrayLiteral("Europe/Berlin"))};

// Start and end are minutes since midnight, 480 being 08:00, and are taken unchecked, so a test
// can put the end before the start.
inline TimeBlock reportBlock(const QString& title, std::int64_t start, std::int64_t end,
                             BlockKind kind = BlockKind::logged, const QString& note = {})
{
    TimeBlock b;
    b.id = QUuid::createUuid();
    b.title = title;
    b.note = note;
    b.startMinute = start;
    b.endMinute = end;
    b.kind = kind;
    return b;
}

// The summary is stored as given and not worked out from the blocks.
inline ReportDay reportDay(QDate date, std::vector<TimeBlock> blocks, TimeSummary summary = {})
{
    return ReportDay{reportCalendar.startOfDay(date), std::move(blocks), summary};
}

inline WorklogReport makeReport(std::vector<ReportDay> days, bool includeNotes = false,
                                std::optional<QString> project = std::nullopt)
{
    WorklogReport r;
    r.days = std::move(days);
    r.includeNotes = includeNotes;
    r.projectLabel = std::move(project);
    r.calendar = reportCalendar;
    return r;
}

// Runs one of the installed command-line programs; its standard output, or none when it failed.
inline std::optional<QByteArray> runTool(const QString& program, const QStringList& arguments,
                                         const QByteArray& input = {})
{
    if (QStandardPaths::findExecutable(program).isEmpty())
        return std::nullopt;
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForStarted())
        return std::nullopt;
    p.write(input);
    // A program that reads its input to the end would otherwise wait until the 60 seconds below
    // are over.
    p.closeWriteChannel();
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return std::nullopt;
    return p.readAllStandardOutput();
}

} // namespace kavel::test
