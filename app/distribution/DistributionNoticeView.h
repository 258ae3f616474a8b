#pragma once

#include "distribution/PrivacyPolicyLink.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace kavel {

class DistributionAccess;
class KavelButton;
class UpdateCheck;

// The full-window privacy notice: what is sent, the consent switch, details and the policy's
// link, an update check, and Continue, which applies the switch and ends the notice. The switch's
// position and the open details live only as long as the view.
class DistributionNoticeView final : public QWidget {
    Q_OBJECT
public:
    DistributionNoticeView(DistributionAccess& access, UpdateCheck& updater, QString privacyHost, LinkOpener opener = {},
                           QWidget* parent = nullptr);

    bool consent() const { return m_consent; }
    bool showDetails() const { return m_showDetails; }

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* buildHeader(QWidget* page, QVBoxLayout& column);
    void buildTitles(QWidget* page, QVBoxLayout& column);
    void buildConsent(QWidget* page, QVBoxLayout& column);
    void buildDetails(QWidget* page, QVBoxLayout& column, const QString& privacyHost, LinkOpener opener);
    void buildButtons(QWidget* page, QVBoxLayout& column);
    void connectControls();
    void setConsent(bool consent);
    void continuePastNotice();
    void retranslate();
    void refreshIdentifier();

    DistributionAccess& m_access;
    bool m_consent = false;
    UpdateCheck& m_updater;
    bool m_showDetails = false;
    bool m_shown = false;
    QLabel* m_title = nullptr;
    QLabel* m_subtitle = nullptr;
    QCheckBox* m_switch = nullptr;
    QLabel* m_transmitted = nullptr;
    QToolButton* m_detailsToggle = nullptr;
    QWidget* m_details = nullptr;
    QLabel* m_detailsEvents = nullptr;
    QLabel* m_detailsRetention = nullptr;
    QLabel* m_identifier = nullptr;
    KavelButton* m_continue = nullptr;
    QPushButton* m_checkForUpdates = nullptr;
};

} // namespace kavel
