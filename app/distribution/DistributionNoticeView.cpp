#include "distribution/DistributionNoticeView.h"

#include "distribution/AppTelemetry.h"
#include "distribution/DistributionAccess.h"
#include "distribution/UpdateCheck.h"
#include "foundation/core/UuidText.h"
#include "foundation/l10n/AppLocalization.h"
#include "ui/controls/Divider.h"
#include "ui/controls/KavelButton.h"
#include "ui/controls/SymbolView.h"
#include "ui/controls/SystemFont.h"
#include "ui/controls/TokenLabel.h"
#include "ui/palette/Palette.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace kavel {

namespace {
constexpr int columnWidth = 680;
} // namespace

DistributionNoticeView::DistributionNoticeView(DistributionAccess& access, UpdateCheck& updater, QString privacyHost,
                                               LinkOpener opener, QWidget* parent)
    : QWidget(parent), m_access(access), m_updater(updater)
{
    setObjectName(QStringLiteral("distributionNoticeView"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll->viewport()->setAutoFillBackground(false);
    outer->addWidget(scroll);

    // The column keeps to the leading side of its 680 points and sits centred in the width.
    auto* frame = new QWidget;
    frame->setMinimumHeight(columnWidth);
    auto* centring = new QHBoxLayout(frame);
    centring->setContentsMargins(0, 0, 0, 0);
    auto* page = new QWidget(frame);
    page->setMaximumWidth(columnWidth);
    centring->addStretch(1);
    centring->addWidget(page, 1000, Qt::AlignVCenter);
    centring->addStretch(1);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(48, 48, 48, 48);
    column->setSpacing(24);

    QLabel* kicker = buildHeader(page, *column);
    buildTitles(page, *column);
    buildConsent(page, *column);
    buildDetails(page, *column, privacyHost, std::move(opener));
    buildButtons(page, *column);
    column->addStretch(1);

    scroll->setWidget(frame);
    frame->setAutoFillBackground(false);
    connectControls();
    retranslate();
    kicker->setText(QStringLiteral("PRIVACY"));
}

// The name, and the kicker above the title.
QLabel* DistributionNoticeView::buildHeader(QWidget* page, QVBoxLayout& column)
{
    auto* header = new QHBoxLayout;
    header->setSpacing(10);
    header->setContentsMargins(0, 0, 0, 12);
    header->addWidget(new SymbolView(QStringLiteral("circle.lefthalf.filled"), 24, Palette::ink, page));
    QLabel* name = tokenLabel(page, 15, QFont::DemiBold, Palette::ink);
    name->setText(QStringLiteral("KavelWorklog"));
    header->addWidget(name);
    header->addStretch(1);
    QLabel* kicker = tokenLabel(page, 10, QFont::DemiBold, Palette::muted, QStringLiteral("privacyNoticeKicker"));
    QFont mono = monospacedFont(10, QFont::DemiBold);
    mono.setLetterSpacing(QFont::AbsoluteSpacing, 2);
    kicker->setFont(mono);
    header->addWidget(kicker);
    column.addLayout(header);
    return kicker;
}

void DistributionNoticeView::buildTitles(QWidget* page, QVBoxLayout& column)
{
    auto* titles = new QVBoxLayout;
    titles->setSpacing(12);
    m_title = wrappedTokenLabel(page, 38, QFont::DemiBold, Palette::ink, QStringLiteral("privacyNoticeTitle"));
    QFont titleFont = m_title->font();
    titleFont.setLetterSpacing(QFont::AbsoluteSpacing, -1);
    m_title->setFont(titleFont);
    titles->addWidget(m_title);
    m_subtitle = wrappedTokenLabel(page, 15, QFont::Normal, Palette::muted, QStringLiteral("privacyNoticeSubtitle"));
    titles->addWidget(m_subtitle);
    column.addLayout(titles);
    column.addWidget(new Divider(page));
}

void DistributionNoticeView::buildConsent(QWidget* page, QVBoxLayout& column)
{
    m_switch = new QCheckBox(page);
    m_switch->setObjectName(QStringLiteral("telemetryConsent"));
    m_switch->setFont(systemFont(12));
    column.addWidget(m_switch);
    m_transmitted = wrappedTokenLabel(page, 12, QFont::Normal, Palette::muted);
    column.addWidget(m_transmitted);
}

// The privacy details, shown on request.
void DistributionNoticeView::buildDetails(QWidget* page, QVBoxLayout& column, const QString& privacyHost,
                                          LinkOpener opener)
{
    auto* disclosure = new QVBoxLayout;
    disclosure->setSpacing(0);
    m_detailsToggle = new QToolButton(page);
    m_detailsToggle->setObjectName(QStringLiteral("privacyDetails"));
    m_detailsToggle->setText(QStringLiteral("Privacy details"));
    m_detailsToggle->setFont(systemFont(12));
    m_detailsToggle->setAutoRaise(true);
    m_detailsToggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_detailsToggle->setArrowType(Qt::RightArrow);
    disclosure->addWidget(m_detailsToggle, 0, Qt::AlignLeft);
    m_details = new QWidget(page);
    m_details->setObjectName(QStringLiteral("privacyDetailsContent"));
    auto* details = new QVBoxLayout(m_details);
    details->setContentsMargins(0, 12, 0, 0);
    details->setSpacing(12);
    m_detailsEvents = wrappedTokenLabel(m_details, 12, QFont::Normal, Palette::muted);
    details->addWidget(m_detailsEvents);
    m_detailsRetention = wrappedTokenLabel(m_details, 12, QFont::Normal, Palette::muted);
    details->addWidget(m_detailsRetention);
    m_identifier = tokenLabel(m_details, 11, QFont::Normal, Palette::muted, QStringLiteral("privacyNoticeInstallationID"));
    m_identifier->setFont(monospacedFont(11));
    m_identifier->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    details->addWidget(m_identifier);
    details->addWidget(privacyPolicyLink(m_details, privacyHost, std::move(opener), 12), 0, Qt::AlignLeft);
    m_details->setVisible(false);
    disclosure->addWidget(m_details);
    column.addLayout(disclosure);
}

void DistributionNoticeView::buildButtons(QWidget* page, QVBoxLayout& column)
{
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(16);
    buttons->setContentsMargins(0, 4, 0, 0);
    m_continue = new KavelButton(QString(), true, page);
    m_continue->setObjectName(QStringLiteral("privacyContinue"));
    buttons->addWidget(m_continue);
    m_checkForUpdates = new QPushButton(page);
    m_checkForUpdates->setObjectName(QStringLiteral("privacyCheckForUpdates"));
    buttons->addWidget(m_checkForUpdates);
    buttons->addStretch(1);
    column.addLayout(buttons);
}

void DistributionNoticeView::connectControls()
{
    connect(m_switch, &QCheckBox::toggled, this, &DistributionNoticeView::setConsent);
    connect(m_detailsToggle, &QToolButton::clicked, this, [this] {
        const bool open = !m_showDetails;
        m_showDetails = open;
        m_detailsToggle->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
        m_details->setVisible(open);
    });
    connect(m_continue, &QPushButton::clicked, this, &DistributionNoticeView::continuePastNotice);
    connect(m_checkForUpdates, &QPushButton::clicked, this, [this] { m_updater.checkForUpdates(); });
    connect(&m_updater, &UpdateCheck::canCheckForUpdatesChanged, this,
            [this] { m_checkForUpdates->setEnabled(m_updater.canCheckForUpdates()); });
    m_checkForUpdates->setEnabled(m_updater.canCheckForUpdates());
    connect(&m_access.telemetry(), &AppTelemetry::installationIDChanged, this, &DistributionNoticeView::refreshIdentifier);
    connect(&AppLocalization::shared(), &AppLocalization::languageChanged, this, &DistributionNoticeView::retranslate);
}

void DistributionNoticeView::retranslate()
{
    m_title->setText(l10n(u"Your privacy choices"));
    m_subtitle->setText(l10n(u"Choose whether KavelWorklog may send limited technical usage statistics. Your worklogs "
                             u"always stay on your Mac."));
    m_switch->setText(l10n(u"Allow optional usage statistics"));
    m_transmitted->setText(l10n(u"No entries, titles, notes, calendar content, or reports are transmitted."));
    m_detailsEvents->setText(l10n(u"With your consent, KavelWorklog sends an activation event, later launch events, and "
                                  u"active foreground time. A random installation UUID is used instead of your Mac "
                                  u"account or identity."));
    m_detailsRetention->setText(l10n(u"You can switch statistics off at any time. Technical events are retained for up "
                                     u"to 90 days, and unsent events are removed when statistics are disabled."));
    m_continue->setText(l10n(u"Continue"));
    m_checkForUpdates->setText(l10n(u"Check for Updates…"));
    refreshIdentifier();
}

void DistributionNoticeView::refreshIdentifier()
{
    const std::optional<QUuid>& id = m_access.telemetry().installationID();
    m_identifier->setVisible(id.has_value());
    m_identifier->setText(id ? l10n(u"Installation ID: %@", {uuidText(*id)}) : QString());
}

void DistributionNoticeView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only the first showing reads the choice; it can only turn the switch on, which does nothing.
    if (std::exchange(m_shown, true))
        return;
    m_switch->setChecked(m_access.telemetry().enabled());
}

void DistributionNoticeView::setConsent(bool consent)
{
    if (std::exchange(m_consent, consent) == consent)
        return;
    // Off stops the statistics at once; on waits for Continue.
    if (!consent)
        m_access.telemetry().setConsent(false);
}

void DistributionNoticeView::continuePastNotice()
{
    AppTelemetry& telemetry = m_access.telemetry();
    telemetry.setConsent(m_consent);
    m_access.setNoticePresented(false);
    telemetry.beginSession();
    m_access.setPreviousTick(m_access.now());
}

void DistributionNoticeView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Palette::desktop.resolve(*this));
}

} // namespace kavel
