#pragma once

#include "statistics/engine/StatisticsResult.h"

#include <QByteArray>
#include <QString>

namespace kavel {

// A frozen statistics result as a file: a CSV table or an A4 PDF report. Fixed texts are
// rendered in the interface language current at the call; machine-readable cells (days, clock
// times, the query, the kinds) never are. Holds no state.
class StatisticsExporter {
public:
    StatisticsExporter() = delete;

    // Twelve cells a row, every cell quoted, ";" between cells, CR LF between rows, UTF-8 with a
    // byte-order mark. Notes only count with entries. Cannot fail.
    static QByteArray csv(const StatisticsResult& result, bool includeNotes, bool includeEntries);
    // Throws ReportRenderingError when a paragraph cannot be set or the writer does not start.
    static QByteArray pdf(const StatisticsResult& result, bool includeNotes, bool includeEntries);

private:
    // An allocation's name, the two pseudo ids rendered (the result stores them untranslated).
    static QString allocationLabel(const QString& id, const StatisticsReferenceNames& names);
};

} // namespace kavel
