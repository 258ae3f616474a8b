#pragma once

#include <QString>

#include <exception>

namespace kavel {

// A report document could not be produced (no character of a paragraph fits its frame, or the
// PDF writer could not start). Kept apart from the backup errors so the user reads about the report.
class ReportRenderingError final : public std::exception {
public:
    QString description() const;
    const char* what() const noexcept override { return "report rendering failed"; }
};

// The user-facing text of anything saving a rendered document can throw: this error, or one of
// the file and persistence errors.
QString describeExportError(const std::exception& error);
// The same for what an export's work threw on another thread.
QString describeExportError(const std::exception_ptr& failure);

} // namespace kavel
