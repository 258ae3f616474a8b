#pragma once

#include <QUrl>
#include <QWidget>

#include <functional>

class QLabel;
class QAbstractButton;

namespace kavel {

// The note that an export was written, at the bottom of the statistics screen: the file's name
// and "Show in folder", until it is closed or the next export replaces it.
class StatisticsSavedNotice final : public QWidget {
public:
    explicit StatisticsSavedNotice(QWidget* parent);

    // Shows the note for the file at `path`, over the bottom of the parent.
    void showFor(const QString& path);
    const QString& path() const { return m_path; }

    // Opens a folder in the desktop's file manager; xdg-open by default.
    std::function<void(const QUrl& folder)> openFolder;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void retranslate();
    void place();

    QString m_path;
    QLabel* m_text = nullptr;
    QAbstractButton* m_folder = nullptr;
    QAbstractButton* m_close = nullptr;
};

} // namespace kavel
