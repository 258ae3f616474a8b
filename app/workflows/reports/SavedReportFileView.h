#pragma once

#include "ui/export/SavedReportFile.h"
#include "workflows/reports/DefaultAppOpener.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;

namespace kavel {

// Confirms a report file just saved: its name, size and path, a preview (the PDF's pages one
// below the other, or the CSV's text) and a way to open it in the desktop's application for it.
class SavedReportFileView final : public QWidget {
public:
    explicit SavedReportFileView(const SavedReportFile& file, QWidget* parent = nullptr);
    SavedReportFileView(const SavedReportFile& file, DefaultAppOpener opener, QWidget* parent = nullptr);
    ~SavedReportFileView() override;

    // "Done" runs it; the presenter closes the sheet.
    void setDismiss(std::function<void()> dismiss) { m_dismiss = std::move(dismiss); }
    const std::optional<QString>& openError() const { return m_openError; }
    // Pages of the PDF preview (0 when the bytes are no readable PDF); none for a CSV, or when the
    // PDF module is missing and the preview says so instead.
    std::optional<int> previewPageCount() const;
    // The PDF preview shows its pages one below the other, scaled to the width.
    bool previewIsContinuous() const;
    // "Saved · " and the size in the interface language's file-size style.
    static QString sizeLine(qint64 bytes);

private:
    void openInDefaultApp();

    SavedReportFile m_file;
    DefaultAppOpener m_opener;
    std::function<void()> m_dismiss;
    std::optional<QString> m_openError;
    QLabel* m_openErrorLabel = nullptr;
    // Lives as long as the view, and tells a late answer of the opener that the view is gone.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace kavel
