/*
 * Shows a scrolling page with the version, the switch for usage statistics, notes on what is sent,
 * the installation ID and a privacy link. The constructor lays out the widgets once; retranslate
 * fills in the translated texts and ends with refresh, which sets values and visibility from the
 * telemetry and the build. A language change runs both, a change of the telemetry's enabled state
 * or ID runs refresh alone. The switch holds no truth of its own: a click goes to the telemetry
 * and the result is read back from there.
 */
#include "distribution/AboutKavelWorklogView.h"

#include "distribution/AppTelemetry.h"
#include "distribution/DistributionAccess.h"
#include "distribution/PrivacyPolicyLink.h"
#include "foundation/l10n/AppLocalization.h"
#include "foundation/l10n/Defaults.h"
#include "ui/controls/Divider.h"
#include "ui/controls/SystemFont.h"
#include "ui/controls/TokenLabel.h"
#include "ui/palette/Palette.h"

#include <QCheckBox>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>

namespace kavel {

AboutKavelWorklogView::AboutKavelWorklogView(DistributionAccess& access, Defaults& defaults, Build build,
                                             LinkOpener opener, QWidget* parent)
    : QWidget(parent), m_access(access), m_defaults(defaults), m_build(std::move(build)), m_opener(std::move(opener))
{
    setObjectName(QStringLiteral("aboutKavelWorklogView"));
    // The texts wrap taller in some languages and fonts than the window: they scroll, never clip.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // Without sideways scrolling the wrapped labels must fit the width and grow in height instead.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    outer->addWidget(scroll);
    // Made without a parent; setWidget below hands it to the scroll area, which then owns it.
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(28, 28, 28, 28);
    column->setSpacing(16);
    QLabel* name = tokenLabel(page, 28, QFont::DemiBold, Palette::ink, QStringLiteral("aboutName"));
    name->setText(QStringLiteral("KavelWorklog"));
    column->addWidget(name);
    m_version = wrappedTokenLabel(page, 11, QFont::Normal, Palette::muted, QStringLiteral("aboutVersion"));
    column->addWidget(m_version);
    column->addWidget(new Divider(page));
    m_heading = tokenLabel(page, 13, QFont::DemiBold, Palette::ink, QStringLiteral("aboutPrivacyHeading"));
    column->addWidget(m_heading);
    m_summary = wrappedTokenLabel(page, 13, QFont::Normal, Palette::muted, QStringLiteral("aboutPrivacySummary"));
    column->addWidget(m_summary);
    m_consent = new QCheckBox(page);
    m_consent->setObjectName(QStringLiteral("telemetryConsent"));
    column->addWidget(m_consent);
    m_consentNote = wrappedTokenLabel(page, 11, QFont::Normal, Palette::muted, QStringLiteral("aboutConsentNote"));
    column->addWidget(m_consentNote);
    m_updateNote = wrappedTokenLabel(page, 12, QFont::Normal, Palette::muted, QStringLiteral("aboutUpdateNote"));
    column->addWidget(m_updateNote);
    m_nothingSent = wrappedTokenLabel(page, 12, QFont::Normal, Palette::muted, QStringLiteral("aboutNothingSent"));
    column->addWidget(m_nothingSent);
    // Label and value share one widget, so that refresh can hide both at once without leaving a
    // gap in the column.
    m_identifierBlock = new QWidget(page);
    auto* identifier = new QVBoxLayout(m_identifierBlock);
    identifier->setContentsMargins(0, 0, 0, 0);
    identifier->setSpacing(4);
    m_identifierLabel = tokenLabel(m_identifierBlock, 11, QFont::Normal, Palette::muted);
    identifier->addWidget(m_identifierLabel);
    m_identifier = tokenLabel(m_identifierBlock, 11, QFont::Normal, Palette::ink, QStringLiteral("telemetryInstallationID"));
    m_identifier->setFont(monospacedFont(11));
    m_identifier->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    identifier->addWidget(m_identifier);
    column->addWidget(m_identifierBlock);
    // Takes the members, since the build and opener parameters were moved from in the initializer
    // list.
    m_privacyLink = privacyPolicyLink(page, m_build.privacyHost, m_opener, 13);
    column->addWidget(m_privacyLink);
    // Takes up the spare height, so the widgets stay together at the top of a tall window.
    column->addStretch(1);
    scroll->setWidget(page);
    // setWidget fills the page; the panel colour behind it shows through instead.
    page->setAutoFillBackground(false);

    // The signal is clicked, not toggled: it comes from the user's action only, so setChecked in
    // refresh does not return here as a new consent.
    connect(m_consent, &QCheckBox::clicked, this, [this](bool on) {
        m_access.telemetry().setConsent(on);
        // Consent is set first, so the session begins under the new choice; switching off begins
        // none.
        if (on)
            m_access.telemetry().beginSession();
        // Puts the switch back to what the telemetry reports, even if setConsent led to no signal.
        refresh();
    });
    connect(&m_access.telemetry(), &AppTelemetry::enabledChanged, this, &AboutKavelWorklogView::refresh);
    connect(&m_access.telemetry(), &AppTelemetry::installationIDChanged, this, &AboutKavelWorklogView::refresh);
    connect(&AppLocalization::shared(), &AppLocalization::languageChanged, this, &AboutKavelWorklogView::retranslate);
    // Gives the widgets their first texts and, through refresh, their first state, so it has to
    // come after all of them are created.
    retranslate();
}

// Runs at the end of the constructor and at every language change. The name label is left out, as
// its text is not translated.
void AboutKavelWorklogView::retranslate()
{
    m_version->setText(l10n(u"Version %@ · Build %@", {m_build.version, m_build.build}));
    m_heading->setText(l10n(u"Privacy & Usage Statistics"));
    m_summary->setText(l10n(u"Your worklogs stay on your Mac. Usage statistics contain technical events, launches and "
                            u"active time, without entries, titles, notes, calendar content or reports."));
    m_consent->setText(l10n(u"Allow usage statistics"));
    m_consentNote->setText(l10n(u"Off for new installations until you turn it on. Your saved choice is preserved. You can "
                                u"turn this off at any time. Disabling removes unsent events. Technical events are "
                                u"retained for up to 90 days."));
    m_nothingSent->setText(l10n(u"This build sends nothing: it has no address for usage statistics or for update checks."));
    m_identifierLabel->setText(l10n(u"Installation ID"));
    m_updateNote->setText(l10n(u"Bei jeder Updateprüfung werden Version, Installations-ID, Laufzeiten und Anzahl der Starts übertragen."));
    refresh();
}

// Only reads from the telemetry, the build and the defaults, so it can be called repeatedly, and
// several signals for one change merely set the same values again.
void AboutKavelWorklogView::refresh()
{
    const AppTelemetry& telemetry = m_access.telemetry();
    m_consent->setChecked(telemetry.enabled());
    m_consent->setEnabled(telemetry.available());
    // A switch greyed for good and notes about sending would tell of what cannot happen.
    const bool nothingSent = !telemetry.available() && !m_build.checksForUpdates;
    // Without telemetry and update checks, the switch and its note give way to the notice that
    // nothing is sent. Without telemetry but with update checks, the switch stays visible though
    // greyed, and the update note shows.
    m_consent->setVisible(!nothingSent);
    m_consentNote->setVisible(!nothingSent);
    m_updateNote->setVisible(m_build.checksForUpdates);
    m_nothingSent->setVisible(nothingSent);
    // The telemetry's own ID goes first. When it has none, the text stored in the defaults is
    // tried, so a saved ID can still be shown; with nothing stored the ID stays empty.
    std::optional<QUuid> id = telemetry.installationID();
    if (!id) {
        if (const auto text = m_defaults.stringValue(AppTelemetry::installationIDKey))
            id = parseUuid(*text);
    }
    m_identifierBlock->setVisible(id.has_value());
    // Cleared when there is no ID, so the hidden label does not keep an earlier one.
    m_identifier->setText(id ? uuidText(*id) : QString());
}

// Paints the panel behind the transparent page. The colour is resolved for this widget at every
// paint instead of being kept.
void AboutKavelWorklogView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Palette::panel.resolve(*this));
}

} // namespace kavel
