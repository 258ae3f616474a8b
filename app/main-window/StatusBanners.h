#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

namespace kavel {

class Band;
class PlainButton;
class WorklogStore;

// The storage failure (with retry and the way to the data settings), what the store file keeps
// set aside, that the backups became copies of the store, and the store's status message, stacked
// at the top of the main column; each shows while its text is set.
class StatusBanners final : public QWidget {
    Q_OBJECT
public:
    StatusBanners(WorklogStore& store, std::function<void()> openSettings, QWidget* parent = nullptr);

    void refresh();

private:
    WorklogStore& m_store;
    std::function<void()> m_openSettings;
    Band* m_storage = nullptr;
    QLabel* m_storageText = nullptr;
    QPushButton* m_retry = nullptr;
    Band* m_setAside = nullptr;
    QLabel* m_setAsideText = nullptr;
    Band* m_storeCopies = nullptr;
    QLabel* m_storeCopiesText = nullptr;
    Band* m_status = nullptr;
    QLabel* m_statusText = nullptr;
};

} // namespace kavel
