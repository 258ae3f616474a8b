#pragma once

#include "domain/features/WorklogReport.h"

#include <QByteArray>
#include <QString>

namespace kavel {

// The three forms a report is handed out in: a CSV file, a PDF document and clipboard text.
class ReportExporting {
public:
    virtual ~ReportExporting() = default;
    virtual QByteArray csv(const WorklogReport& report) const = 0;
    // Throws ReportRenderingError when the document cannot be laid out.
    virtual QByteArray pdf(const WorklogReport& report) const = 0;
    virtual QString text(const WorklogReport& report) const = 0;
};

} // namespace kavel
