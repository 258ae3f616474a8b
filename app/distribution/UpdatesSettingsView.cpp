#include "distribution/UpdatesSettingsView.h"

#include "distribution/UpdateCheck.h"
#include "foundation/l10n/AppLocalization.h"
#include "ui/controls/AccentRoom.h"
#include "ui/controls/TokenLabel.h"
#include "ui/palette/Palette.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kavel {

UpdatesSettingsView::UpdatesSettingsView(UpdateCheck& updater, bool enabled, QString host, QWidget* parent)
    : QWidget(parent), m_updater(updater), m_enabled(enabled), m_host(std::move(host))
{
    setObjectName(QStringLiteral("updatesSettingsView"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(18);
    const auto note = [this](const QString& name) {
        QLabel* label = tokenLabel(this, 12, QFont::Normal, Palette::muted, name);
        wrapWords(*label);
        return label;
    };
    m_heading = tokenLabel(this, 13, QFont::DemiBold, Palette::ink, QStringLiteral("updatesHeading"));
    column->addWidget(m_heading);
    m_automatic = tokenLabel(this, 13, QFont::Normal, Palette::ink, QStringLiteral("automaticUpdateChecks"));
    wrapWords(*m_automatic);
    column->addWidget(m_automatic);
    m_check = new QPushButton(this);
    m_check->setObjectName(QStringLiteral("checkForUpdates"));
    column->addWidget(m_check, 0, Qt::AlignLeft);
    m_source = note(QStringLiteral("updatesSourceNote"));
    column->addWidget(m_source);
    m_transmitted = note(QStringLiteral("updatesTransmittedNote"));
    column->addWidget(m_transmitted);
    m_releaseOnly = note(QStringLiteral("updatesReleaseOnlyNote"));
    column->addWidget(m_releaseOnly);
    // A build without an update feed checks nothing, downloads nothing and sends nothing: only the
    // note on where updates come from stays, as the About window says.
    m_automatic->setVisible(m_enabled);
    m_source->setVisible(m_enabled);
    m_transmitted->setVisible(m_enabled);
    m_releaseOnly->setVisible(!m_enabled);
    column->addStretch(1);

    connect(m_check, &QPushButton::clicked, this, [this] { m_updater.checkForUpdates(); });
    connect(&m_updater, &UpdateCheck::canCheckForUpdatesChanged, this,
            [this] { m_check->setEnabled(m_updater.canCheckForUpdates()); });
    m_check->setEnabled(m_updater.canCheckForUpdates());
    connect(&AppLocalization::shared(), &AppLocalization::languageChanged, this, &UpdatesSettingsView::retranslate);
    retranslate();
}

void UpdatesSettingsView::retranslate()
{
    m_heading->setText(l10n(u"Updates"));
    m_automatic->setText(l10n(u"Updates werden bei jedem App-Start automatisch geprüft."));
    m_check->setText(l10n(u"Nach Updates suchen …"));
    m_source->setText(m_host.isEmpty()
                          ? l10n(u"Updates werden vom Update-Server des Herstellers geladen. Deine Einträge werden dabei nicht "
                                 u"übertragen. Die Installation bestätigst du selbst.")
                          : l10n(u"Updates werden von %@ geladen. Deine Einträge werden dabei nicht übertragen. Die "
                                 u"Installation bestätigst du selbst.",
                                 {m_host}));
    m_transmitted->setText(
        l10n(u"Bei jeder Updateprüfung werden Version, Installations-ID, Laufzeiten und Anzahl der Starts übertragen."));
    m_releaseOnly->setText(l10n(u"Updates sind in der regulären Release-Version verfügbar."));
}

} // namespace kavel
