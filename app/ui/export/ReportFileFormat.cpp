/*
 * Maps each report format to its text and MIME type, and a text back to its format.
 */
#include "ui/export/ReportFileFormat.h"

namespace kavel {

QString toText(ReportFileFormat format)
{
    return format == ReportFileFormat::pdf ? QStringLiteral("pdf") : QStringLiteral("csv");
}

std::optional<ReportFileFormat> reportFileFormatFromText(QStringView text)
{
    // Compares exactly with what toText gives, so "PDF" or ".pdf" yields nullopt.
    for (ReportFileFormat f : allReportFileFormats)
        if (text == toText(f))
            return f;
    return std::nullopt;
}

QString contentType(ReportFileFormat format)
{
    return format == ReportFileFormat::pdf ? QStringLiteral("application/pdf") : QStringLiteral("text/csv");
}

} // namespace kavel
