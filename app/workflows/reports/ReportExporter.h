#pragma once

#include "domain/features/TimeSummary.h"
#include "domain/models/TimeBlock.h"
#include "ui/export/ReportExporting.h"

#include <QStringList>

#include <vector>

namespace kavel {

// Renders a report in the interface language current at the moment of the call. Holds no state.
class ReportExporter final : public ReportExporting {
public:
    // Semicolon-separated, every cell quoted, CR LF between rows, UTF-8 with a byte-order mark;
    // cells a spreadsheet would run as a formula start with "'".
    QByteArray csv(const WorklogReport& report) const override;
    // A4 pages of one flowing column, each with the accent bar and a numbered footer.
    QByteArray pdf(const WorklogReport& report) const override;
    QString text(const WorklogReport& report) const override;

    // The totals block the text and the PDF share; several lines. `unbroken`: each duration's
    // words joined by no-break spaces, so that a line of the PDF never parts "1 h" from "35 Min.".
    static QString totals(const TimeSummary& summary, bool unbroken = false);
    // One CSV cell, guarded and quoted.
    static QString csvCell(const QString& text);
    // The file of the rows: their cells as csvCell writes them, ";" between cells, CR LF between
    // rows (none after the last), UTF-8 after a byte-order mark.
    static QByteArray csvFile(const std::vector<QStringList>& rows);
    // The title line of a block: "08:00–09:30  Title  (1 h 30 Min.)"; `unbroken` as for totals.
    static QString blockLine(const TimeBlock& block, bool unbroken = false);
};

} // namespace kavel
