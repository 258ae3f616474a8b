#pragma once

#include "persistence/BackupDocument.h"

#include <QDialog>

#include <memory>
#include <optional>

class QHBoxLayout;
class QLabel;

namespace kavel {

class KavelButton;
class WorklogStore;

// The modal question before a backup replaces the whole work log: the backup beside the data
// now on this computer, the warning that nothing is merged and that a safety copy comes first,
// and the restore itself through the store. A failed restore leaves the data and the dialog as
// they were and shows its error. While the dialog exists the store counts a data operation, so
// that no calendar import or reminder runs under it; every way out ends that.
class BackupRestoreView final : public QDialog {
    Q_OBJECT
public:
    BackupRestoreView(WorklogStore& store, BackupPreview preview, QWidget* parent = nullptr);
    ~BackupRestoreView() override;

    const BackupPreview& preview() const { return m_preview; }
    const std::optional<QString>& error() const { return m_error; }

    void done(int result) override;

Q_SIGNALS:
    // The store now holds the backup's data; the dialog closes.
    void restored();

private:
    class DataOperation;

    void confirm();
    void applyTexts();
    // The column of the current data; left out while they do not form a valid backup.
    void refreshCurrent();
    QWidget* summary(const BackupPreview& preview, const QString& title);

    WorklogStore& m_store;
    BackupPreview m_preview;
    std::optional<QString> m_error;
    std::unique_ptr<DataOperation> m_dataOperation;
    QLabel* m_title = nullptr;
    QLabel* m_created = nullptr;
    QLabel* m_version = nullptr;
    QHBoxLayout* m_columns = nullptr;
    QWidget* m_backupColumn = nullptr;
    QWidget* m_currentColumn = nullptr;
    QLabel* m_replaced = nullptr;
    QLabel* m_safety = nullptr;
    QLabel* m_errorLabel = nullptr;
    KavelButton* m_cancel = nullptr;
    KavelButton* m_confirm = nullptr;
};

} // namespace kavel
