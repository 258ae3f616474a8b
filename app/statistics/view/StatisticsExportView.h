#pragma once

#include "statistics/engine/StatisticsResult.h"
#include "ui/export/ReportFileFormat.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <optional>

class QAbstractButton;
class QCheckBox;
class QLabel;
class QProgressBar;

namespace kavel {

class FileChooser;

// The sheet that saves one frozen statistics result as a PDF report or a CSV file: the format,
// whether the entries (and with them their notes) go in, and "Save…", which asks for the file,
// renders and writes it atomically off the GUI thread with its progress on the sheet, then closes
// the sheet or shows why it could not. Window-modal over its parent; every sheet starts with PDF
// and both options off.
class StatisticsExportView final : public QDialog {
    Q_OBJECT
public:
    // Renders the result in a format; throws what the writers throw.
    using Render = std::function<QByteArray(const StatisticsResult&, ReportFileFormat, bool includeNotes,
                                            bool includeEntries)>;

    // Without a renderer, StatisticsExporter's.
    StatisticsExportView(std::shared_ptr<const StatisticsResult> result, FileChooser& chooser,
                         QWidget* parent = nullptr, Render render = {});

    ReportFileFormat format() const { return m_format; }
    bool includeNotes() const;
    bool includeEntries() const;
    // The last failure's message; stays until the sheet closes.
    const std::optional<QString>& error() const { return m_error; }

    // "KavelWorklog-Statistics." and the format's extension.
    static QString suggestedName(ReportFileFormat format);

    // Whether a file is being rendered and written; the sheet waits for it before it closes.
    bool isWriting() const { return m_writing; }

    void reject() override;

Q_SIGNALS:
    // The file was written, just before the sheet closes.
    void saved(const QString& path);

private:
    void save();
    void setWriting(bool writing);

    std::shared_ptr<const StatisticsResult> m_result;
    FileChooser& m_chooser;
    Render m_render;
    ReportFileFormat m_format = ReportFileFormat::pdf;
    std::optional<QString> m_error;
    QCheckBox* m_entries = nullptr;
    QCheckBox* m_notes = nullptr;
    QLabel* m_errorLabel = nullptr;
    QProgressBar* m_progress = nullptr;
    bool m_writing = false;
};

} // namespace kavel
