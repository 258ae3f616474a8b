#pragma once

#include "foundation/core/Date.h"
#include "settings/SettingsServices.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <map>
#include <optional>

class QCheckBox;
class QFutureWatcherBase;
class QLabel;
class QVBoxLayout;

namespace kavel {

struct BackupDocument;
class BackupRestoreView;
class BackupRow;
class KavelButton;
class MinuteTimeField;
class PlainButton;
class WorklogStore;

// The data pane: the current data at a glance, export and import of a backup file, the
// automatic morning and evening backups, the backup service's files in four lists (each opens
// for restoring), the backup folder, and the store's backup and save warnings. It holds only
// view state; every file is written, read and checked by the backup service, and a restore goes
// through the restore dialog and the store.
class BackupManagementView final : public QWidget {
    Q_OBJECT
public:
    BackupManagementView(WorklogStore& store, const SettingsServices& services, QWidget* parent = nullptr);
    ~BackupManagementView() override;

    // The folder's backup files as last loaded, names descending.
    const QStringList& backups() const { return m_backups; }
    // The file's label once read, else its file name.
    QString label(const QString& path) const;
    const std::optional<QString>& message() const { return m_message; }
    const std::optional<QString>& error() const { return m_error; }
    // The open restore dialog; null while none is.
    BackupRestoreView* restoreView() const;

    void exportBackup();
    void importBackup();
    // Opens a listed file for restoring.
    void openBackup(const QString& path);
    void showFolder();
    // Lists the folder again; the labels follow from one worker.
    void loadBackups();

private:
    QWidget* buildContent();
    void buildSummary(QWidget* content, QVBoxLayout& column);
    void buildExportImport(QWidget* content, QVBoxLayout& column);
    void buildAutomaticBackups(QWidget* content, QVBoxLayout& column);
    void buildAutomaticTimes(QWidget* content);
    void buildDailyBackups(QWidget* content, QVBoxLayout& column);
    void buildRestoreAndExitBackups(QWidget* content, QVBoxLayout& column);
    void buildFolderActions(QWidget* content, QVBoxLayout& column);
    void applyTexts();
    void refreshSummary();
    void scheduleSummary();
    void refreshWarnings();
    void refreshAutomatic();
    void refreshNotes();
    void rebuildLists();
    void refreshLabels();
    void refreshLabel(const QString& path);
    void refreshLatestDaily(const QStringList& daily);
    void stopReadingLabels();
    void startAction();
    void fail(const QString& text);
    // Opens the review of a backup read from `path`.
    void present(BackupDocument document, const QString& path);
    Defaults& defaults() const;
    Date now() const;

    WorklogStore& m_store;
    SettingsServices m_services;
    std::optional<QString> m_message;
    std::optional<QString> m_error;
    QStringList m_backups;
    // Each read file's creation time; none for a file that is no readable backup.
    std::map<QString, std::optional<Date>> m_backupTimes;
    // The reading of the listed files' labels while it runs.
    QFutureWatcherBase* m_labelReading = nullptr;
    bool m_summaryPending = false;
    QPointer<BackupRestoreView> m_restoreView;

    QLabel* m_counts = nullptr;
    QLabel* m_period = nullptr;
    QLabel* m_messageLabel = nullptr;
    QLabel* m_errorLabel = nullptr;
    QCheckBox* m_automatic = nullptr;
    QWidget* m_automaticTimes = nullptr;
    MinuteTimeField* m_morning = nullptr;
    MinuteTimeField* m_evening = nullptr;
    QLabel* m_scheduledWarning = nullptr;
    QVBoxLayout* m_scheduledList = nullptr;
    QLabel* m_latestDaily = nullptr;
    QLabel* m_noDaily = nullptr;
    QVBoxLayout* m_dailyList = nullptr;
    QWidget* m_safety = nullptr;
    QVBoxLayout* m_safetyList = nullptr;
    QWidget* m_exit = nullptr;
    QVBoxLayout* m_exitList = nullptr;
    KavelButton* m_folder = nullptr;
    QLabel* m_backupWarning = nullptr;
    KavelButton* m_retry = nullptr;
    std::map<QString, BackupRow*> m_rows;
};

} // namespace kavel
