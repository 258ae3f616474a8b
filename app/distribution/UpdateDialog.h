#pragma once

#include "distribution/AppUpdater.h"
#include "distribution/PrivacyPolicyLink.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace kavel {

class KavelButton;
class PackageDownload;

// The update check's window: a newer release with its notes and the download that verifies
// its package, or that the program is up to date, or why the check failed. A verified package
// is only handed to the system's installer or shown in its folder; it is never run here.
class UpdateDialog final : public QWidget {
    Q_OBJECT
public:
    // `open` opens a local file or folder with the desktop's handler (empty: QDesktopServices).
    UpdateDialog(AppUpdater& updater, LinkOpener open = {}, QWidget* parent = nullptr);
    ~UpdateDialog() override;

    // Shows what a check found; a download under way is given up for a new offer.
    void present(const UpdateCheckOutcome& outcome);
    const std::optional<QString>& package() const { return m_package; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void startDownload();
    void finishDownload(const PackageDownloadResult& result);
    void retranslate();
    void setNotes(const QString& markdown);

    AppUpdater& m_updater;
    LinkOpener m_open;
    UpdateCheckOutcome m_outcome;
    QPointer<PackageDownload> m_download;
    std::optional<QString> m_package;
    QString m_failure;
    QLabel* m_title = nullptr;
    QLabel* m_version = nullptr;
    QWidget* m_notesPage = nullptr;
    QVBoxLayout* m_notes = nullptr;
    QWidget* m_notesArea = nullptr;
    QLabel* m_status = nullptr;
    KavelButton* m_downloadButton = nullptr;
    KavelButton* m_installButton = nullptr;
    QPushButton* m_folderButton = nullptr;
    QPushButton* m_closeButton = nullptr;
};

} // namespace kavel
