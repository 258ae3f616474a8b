#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace kavel {

// The formats a report is saved in; the text is also the file extension.
enum class ReportFileFormat { pdf, csv };
inline constexpr std::array<ReportFileFormat, 2> allReportFileFormats{ReportFileFormat::pdf, ReportFileFormat::csv};

QString toText(ReportFileFormat format);
std::optional<ReportFileFormat> reportFileFormatFromText(QStringView text);
// The MIME type the file panel offers for the format.
QString contentType(ReportFileFormat format);

} // namespace kavel
