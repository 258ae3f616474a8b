/*
 * Turns a worklog report into CSV bytes and into plain text, and builds the totals block and entry
 * line that the PDF rendering reuses. Both outputs walk the report's days in order, entries first
 * in the CSV and totals first in the text. Figures are not added up here: a day's come from its
 * stored summary, the period's from report.summary(). CSV rows are gathered as arrays of eight
 * cells, so every row has the same columns, and only then handed to the writer that encodes them.
 */
#include "workflows/reports/ReportExporter.h"

#include "domain/references/ReferenceCodec.h"
#include "domain/timeline/TimelineLogic.h"
#include "foundation/core/Unicode.h"
#include "foundation/l10n/AppLocalization.h"
#include "foundation/l10n/CountText.h"
#include "ui/export/CsvText.h"

#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <array>

namespace kavel {

namespace {

using Row = std::array<QString, 8>;

QString minutesCell(std::int64_t minutes) { return QString::number(minutes); }

// The status cell of an entry's CSV row. The switch has no default, so a compiler that checks enum
// switches can point here when a kind is added; the empty return covers a value outside the four.
QString statusOf(BlockKind kind)
{
    switch (kind) {
    case BlockKind::logged: return l10n(u"Arbeit");
    case BlockKind::pause: return l10n(u"Pause");
    case BlockKind::planned: return l10n(u"Geplant");
    case BlockKind::calendar: return l10n(u"Kalender · ungeprüft");
    }
    return {};
}

// Complete needs both no missing minutes and no unreviewed entries: missing 0 with unreviewed 1 is
// still incomplete. totals() tests the same condition for its last line, so the two must change
// together.
QString completeness(const TimeSummary& s)
{
    return s.missing != 0 || s.unreviewed != 0 ? l10n(u"Noch unvollständig") : l10n(u"Vollständig");
}

// Each suffix brings its own separator, so text() can append the result unconditionally; logged
// work is the normal case and gets nothing.
QString textKindSuffix(BlockKind kind)
{
    switch (kind) {
    case BlockKind::pause: return l10n(u" · Pause");
    case BlockKind::planned: return l10n(u" · Geplant");
    case BlockKind::calendar: return l10n(u" · Noch zu prüfen");
    case BlockKind::logged: break;
    }
    return {};
}

// "yyyy-MM-dd" in the report's zone, independent of the user's locale.
QString csvDate(Date day, const Calendar& calendar)
{
    return calendar.localDate(day).toString(QStringLiteral("yyyy-MM-dd"));
}

// With `unbroken`, 90 minutes as "1 h 30 Min." keeps its wording, but its three spaces become
// U+00A0.
QString durationText(std::int64_t minutes, bool unbroken)
{
    QString text = TimelineLogic::durationLabel(minutes);
    return unbroken ? text.replace(u' ', QChar(0x00A0)) : text;
}

} // namespace

// The work and duration lines appear even when their figures are zero; the parallel and conflict
// lines only above zero. Each further line carries its own leading line feed, so the block ends
// without one and callers can append or join it freely.
QString ReportExporter::totals(const TimeSummary& s, bool unbroken)
{
    const auto durationLabel = [unbroken](std::int64_t minutes) { return durationText(minutes, unbroken); };
    QString out = l10n(u"Geleistete Arbeit: %@ · Pause: %@ · Offen: %@",
                       {durationLabel(s.worked), durationLabel(s.paused), durationLabel(s.missing)});
    out += l10n(u"\nErfasste Dauer: %@ · Geplant: %@", {durationLabel(s.recorded), durationLabel(s.planned)});
    if (s.parallel > 0)
        out += l10n(u"\nParallel erfasst: %@ (nicht doppelt gezählt)", {durationLabel(s.parallel)});
    if (s.pauseConflict > 0)
        out += l10n(u"\nArbeit und Pause überschneiden sich: %@", {durationLabel(s.pauseConflict)});
    // Missing time alone also brings this line: with 30 minutes missing and nothing unreviewed,
    // the count in it is 0.
    if (s.missing != 0 || s.unreviewed != 0)
        out += l10nCount(u"\nNoch unvollständig · %@ Einträge zu prüfen", s.unreviewed);
    return out;
}

QString ReportExporter::csvCell(const QString& text)
{
    QString cell;
    CsvText::appendCell(cell, text);
    return cell;
}

// The whole title is isolated on top of its references, so a right-to-left title cannot reorder
// the times before it or the duration after it.
QString ReportExporter::blockLine(const TimeBlock& block, bool unbroken)
{
    return TimelineLogic::format(block.startMinute) + u'\u2013' + TimelineLogic::format(block.endMinute) +
           QStringLiteral("  ") + unicode::isolated(ReferenceCodec::drawnText(block.title)) + QStringLiteral("  (") +
           durationText(block.lengthMinutes(), unbroken) + u')';
}

// A day yields one row per entry and then eight summary rows, so three entries make eleven rows
// and an empty day still makes eight. Texts go in as plainText, without the isolating marks that
// drawn titles carry.
QByteArray ReportExporter::csv(const WorklogReport& report) const
{
    std::vector<Row> rows;
    // The header fixes the column order that every later row fills by position: type, date, from,
    // to, minutes, activity, note, status.
    rows.push_back({l10n(u"Zeilentyp"), l10n(u"Datum"), l10n(u"Von"), l10n(u"Bis"), l10n(u"Minuten"),
                    l10n(u"Tätigkeit"), l10n(u"Notiz"), l10n(u"Status")});
    const QString worked = l10n(u"Geleistete Arbeit (ohne Doppelzählung)");
    const QString recorded = l10n(u"Erfasste Dauer (nach Pausen)");
    const QString planned = l10n(u"Geplante Dauer");
    const QString balance = l10n(u"Bilanz");
    const QString hint = l10n(u"Hinweis");
    for (const ReportDay& day : report.days) {
        const QString date = csvDate(day.date, report.calendar);
        for (const TimeBlock& b : day.blocks) {
            rows.push_back({l10n(u"Eintrag"), date, TimelineLogic::format(b.startMinute),
                            TimelineLogic::format(b.endMinute), minutesCell(b.lengthMinutes()),
                            ReferenceCodec::plainText(b.title),
                            report.includeNotes ? ReferenceCodec::plainText(b.note) : QString(), statusOf(b.kind)});
        }
        const TimeSummary& s = day.summary;
        rows.push_back({l10n(u"Tagessumme"), date, {}, {}, minutesCell(s.worked), worked, {}, completeness(s)});
        rows.push_back({balance, date, {}, {}, minutesCell(s.recorded), recorded, {}, {}});
        rows.push_back({balance, date, {}, {}, minutesCell(s.planned), planned, {}, {}});
        rows.push_back({hint, date, {}, {}, minutesCell(s.parallel), l10n(u"Parallele Minuten"), {},
                        l10n(u"Bereits in der Tagessumme berücksichtigt")});
        rows.push_back({balance, date, {}, {}, minutesCell(s.paused), l10n(u"Pause"), {},
                        l10n(u"Eindeutige Pausenminuten")});
        rows.push_back({balance, date, {}, {}, minutesCell(s.missing), l10n(u"Noch offen"), {},
                        l10n(u"Vergangene unbelegte Kernzeit")});
        rows.push_back({hint, date, {}, {}, minutesCell(s.pauseConflict), l10n(u"Arbeit/Pause-Überschneidung"), {},
                        l10n(u"Aus der Arbeitszeit abgezogen")});
        // This figure counts entries, not minutes, so the minutes cell stays empty and the number
        // goes into the note column.
        rows.push_back({hint, date, {}, {}, {}, l10n(u"Einträge zu prüfen"), QString::number(s.unreviewed),
                        l10n(u"Nicht als Arbeit gezählt")});
    }
    const TimeSummary total = report.summary();
    // Period rows leave date, from and to empty, which together with the row type sets them apart
    // from the day rows.
    rows.push_back({l10n(u"Gesamtsumme"), {}, {}, {}, minutesCell(total.worked), worked, {}, completeness(total)});
    rows.push_back({balance, {}, {}, {}, minutesCell(total.recorded), recorded, {}, {}});
    rows.push_back({balance, {}, {}, {}, minutesCell(total.planned), planned, {}, {}});

    std::vector<QStringList> cells;
    cells.reserve(rows.size());
    // Empty cells are copied too; dropping them would shift the later columns to the left.
    for (const Row& row : rows)
        cells.emplace_back(row.begin(), row.end());
    return csvFile(cells);
}

QByteArray ReportExporter::csvFile(const std::vector<QStringList>& rows)
{
    CsvText text;
    for (const QStringList& row : rows) {
        for (const QString& cell : row)
            text.cell(cell);
        text.endRow();
    }
    return text.bytes();
}

QString ReportExporter::text(const WorklogReport& report) const
{
    QStringList lines;
    lines << QStringLiteral("KavelWorklog · ") + report.title();
    lines << report.period();
    // Without a project label an empty line takes its place, so the totals start on the same line
    // either way. The PDF leaves the paragraph out instead.
    lines << report.projectLabel.value_or(QString());
    lines << totals(report.summary());
    lines << QString();
    for (const ReportDay& day : report.days) {
        lines << report.dayLabel(day.date);
        lines << totals(day.summary);
        if (day.blocks.empty()) {
            lines << l10n(u"Keine Einträge.");
        } else {
            for (const TimeBlock& b : day.blocks) {
                lines << blockLine(b) + textKindSuffix(b.kind);
                const QString note = ReferenceCodec::plainText(b.note);
                if (report.includeNotes && !note.isEmpty())
                    lines << note;
                // Every entry is followed by a blank line and every day by another, so a day with
                // entries ends in two and a day without entries in one.
                lines << QString();
            }
        }
        lines << QString();
    }
    lines << l10n(u"Gesamtarbeitszeit zählt jede Minute einmal. Pausen werden abgezogen. Kalenderkopien zählen erst "
                  u"nach Übernahme als Arbeit.");
    return lines.join(u'\n');
}

} // namespace kavel
