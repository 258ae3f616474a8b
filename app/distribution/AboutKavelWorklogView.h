#pragma once

#include "distribution/PrivacyPolicyLink.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QLabel;
class QUrl;

namespace kavel {

class Defaults;
class DistributionAccess;

// The About window's page: name, version and build, what the usage statistics hold with the
// switch that allows them, the installation identifier and the privacy policy's link. A build
// that can send nothing at all says so in one line in place of the switch and its notes.
class AboutKavelWorklogView final : public QWidget {
    Q_OBJECT
public:
    struct Build {
        QString version;
        QString build;
        // The privacy policy's host; empty: the link cannot be followed.
        QString privacyHost;
        // Whether this build asks an update feed, which receives the update counters.
        bool checksForUpdates = false;
    };

    AboutKavelWorklogView(DistributionAccess& access, Defaults& defaults, Build build, LinkOpener opener = {},
                          QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    void retranslate();

    DistributionAccess& m_access;
    Defaults& m_defaults;
    Build m_build;
    LinkOpener m_opener;
    QLabel* m_version = nullptr;
    QLabel* m_heading = nullptr;
    QLabel* m_summary = nullptr;
    QCheckBox* m_consent = nullptr;
    QLabel* m_consentNote = nullptr;
    QLabel* m_updateNote = nullptr;
    QLabel* m_nothingSent = nullptr;
    QWidget* m_identifierBlock = nullptr;
    QLabel* m_identifierLabel = nullptr;
    QLabel* m_identifier = nullptr;
    QLabel* m_privacyLink = nullptr;
};

} // namespace kavel
