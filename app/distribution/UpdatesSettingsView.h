#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace kavel {

class UpdateCheck;

// The Settings window's updates section: that checks run at every start, the check on request,
// what a check downloads and transmits; a build that checks for none says only where updates come
// from, beside its disabled check.
class UpdatesSettingsView final : public QWidget {
    Q_OBJECT
public:
    // `host`: the update host named in the note; `enabled`: whether this build checks at all.
    UpdatesSettingsView(UpdateCheck& updater, bool enabled, QString host, QWidget* parent = nullptr);

private:
    void retranslate();

    UpdateCheck& m_updater;
    bool m_enabled;
    QString m_host;
    QLabel* m_heading = nullptr;
    QLabel* m_automatic = nullptr;
    QPushButton* m_check = nullptr;
    QLabel* m_source = nullptr;
    QLabel* m_transmitted = nullptr;
    QLabel* m_releaseOnly = nullptr;
};

} // namespace kavel
