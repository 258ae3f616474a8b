#pragma once

#include "workflows/reports/AIReportHooks.h"
#include "workflows/reports/DefaultAppOpener.h"
#include "workflows/reports/OverlayParts.h"
#include "workflows/reports/ReportExporter.h"

#include "domain/models/ReportPreferences.h"
#include "foundation/core/Date.h"
#include "ui/export/ReportFileFormat.h"
#include "ui/export/SavedReportFile.h"
#include "workflows/model/WeekReportContext.h"

#include <QDialog>
#include <QPointer>

#include <exception>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QProgressBar;
class QVBoxLayout;

namespace kavel {

class FileChooser;
class ReportDayList;
class SavedReportFileView;
class WorklogStore;

// The report overlay: a period (day, week, month or custom days), optionally one project and the
// notes, shown as totals and a list of entries per day, and handed out as clipboard text or a
// saved CSV or PDF file that is then previewed. Opened from a week review it is the week report:
// fixed to that week, with a way back, and it never writes the stored report choices.
class ReportView final : public OverlayHost {
public:
    ReportView(WorklogStore& store, Date now, std::optional<WeekReportContext> weekContext, AIReportHooks ai = {},
               QWidget* parent = nullptr);
    // With the file panels and the default-application opener the tests answer, and the renderer
    // (the report exporter when none; it renders off the GUI thread).
    ReportView(WorklogStore& store, Date now, std::optional<WeekReportContext> weekContext,
               std::shared_ptr<FileChooser> chooser, DefaultAppOpener opener, AIReportHooks ai = {},
               QWidget* parent = nullptr, std::shared_ptr<const ReportExporting> exporter = {});
    ~ReportView() override;

    const ReportPreferences& preferences() const { return m_preferences; }
    Date customStart() const { return m_customStart; }
    Date customEnd() const { return m_customEnd; }
    const std::optional<QString>& exportError() const { return m_exportError; }
    const std::optional<SavedReportFile>& exportedFile() const { return m_exportedFile; }
    // The preview sheet while a saved file is shown.
    SavedReportFileView* savedFileView() const;
    // While the AI report is shown as a sheet.
    bool aiPresented() const { return !m_aiSheet.isNull(); }
    // While an export renders or writes its file off the GUI thread; the view waits for it before
    // it closes.
    bool isExporting() const { return m_exporting; }

    WorklogReport selectedReport() const;
    bool validRange() const;

    void copyText();
    void openAIReport();
    void exportReport(const WorklogReport& report, ReportFileFormat format);

private:
    void setPreferences(ReportPreferences preferences);
    void projectsChanged();
    void build();
    void refresh();
    void scheduleRefresh();
    QWidget* header();
    QWidget* customRange();
    QWidget* filters();
    QWidget* actions();
    void setExporting(bool exporting);
    void exportFinished(std::optional<SavedReportFile> saved, const std::exception_ptr& failure);
    void showExportedFile();
    void requestClose();
    void refreshAIButton();

    WorklogStore& m_store;
    Date m_now;
    std::optional<WeekReportContext> m_weekContext;
    std::shared_ptr<FileChooser> m_chooser;
    DefaultAppOpener m_opener;
    std::shared_ptr<const ReportExporting> m_exporter;
    AIReportHooks m_ai;

    ReportPreferences m_preferences;
    Date m_customStart;
    Date m_customEnd;
    std::optional<QString> m_exportError;
    std::optional<SavedReportFile> m_exportedFile;
    QStringList m_projectKeys;

    QLabel* m_period = nullptr;
    QComboBox* m_range = nullptr;
    QWidget* m_customRow = nullptr;
    QDateEdit* m_startPicker = nullptr;
    QDateEdit* m_endPicker = nullptr;
    QLabel* m_rangeError = nullptr;
    QComboBox* m_project = nullptr;
    QCheckBox* m_notes = nullptr;
    QWidget* m_body = nullptr; // the totals, then the day list
    QVBoxLayout* m_bodyLayout = nullptr; // metrics and lines, made anew on each render
    ReportDayList* m_dayList = nullptr;
    QLabel* m_errorLabel = nullptr;
    QProgressBar* m_exportProgress = nullptr;
    QWidget* m_backButton = nullptr;
    QList<QWidget*> m_actionButtons;
    QWidget* m_aiButton = nullptr;
    // Belongs to the window; held weakly so that whichever goes first, nothing is deleted twice.
    QPointer<QDialog> m_sheet;
    QPointer<QDialog> m_aiSheet;
    bool m_updating = false;
    bool m_refreshPending = false;
    bool m_exporting = false;
};

} // namespace kavel
