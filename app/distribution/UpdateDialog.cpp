#include "distribution/UpdateDialog.h"

#include "distribution/MarkdownBlockView.h"
#include "distribution/MarkdownDocument.h"
#include "distribution/PackageDownload.h"
#include "foundation/l10n/AppLocalization.h"
#include "ui/controls/AccentRoom.h"
#include "ui/controls/KavelButton.h"
#include "ui/controls/TokenLabel.h"
#include "ui/palette/Palette.h"
#include "ui/window/WindowCloseKeys.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>

namespace kavel {

UpdateDialog::UpdateDialog(AppUpdater& updater, LinkOpener open, QWidget* parent)
    : QWidget(parent, Qt::Window), m_updater(updater), m_open(std::move(open))
{
    setObjectName(QStringLiteral("updateDialog"));
    setWindowTitle(QStringLiteral("KavelWorklog"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    if (!m_open)
        m_open = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    resize(560, 480);
    setMinimumSize(460, 320);
    closeWithKeys(*this);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(28, 24, 28, 24);
    column->setSpacing(12);
    m_title = tokenLabel(this, 17, QFont::DemiBold, Palette::ink, QStringLiteral("updateTitle"));
    wrapWords(*m_title);
    column->addWidget(m_title);
    m_version = tokenLabel(this, 12, QFont::Normal, Palette::muted, QStringLiteral("updateVersion"));
    column->addWidget(m_version);

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("updateNotes"));
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    m_notesPage = new QWidget;
    m_notes = new QVBoxLayout(m_notesPage);
    m_notes->setContentsMargins(12, 12, 12, 12);
    m_notes->setSpacing(8);
    scroll->setWidget(m_notesPage);
    m_notesPage->setAutoFillBackground(false);
    m_notesArea = scroll;
    column->addWidget(scroll, 1);

    m_status = tokenLabel(this, 12, QFont::Normal, Palette::muted, QStringLiteral("updateStatus"));
    wrapWords(*m_status);
    column->addWidget(m_status);
    // Without notes the texts keep to the top and the buttons to the bottom.
    column->addStretch(0);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    m_downloadButton = new KavelButton(QString(), true, this);
    m_downloadButton->setObjectName(QStringLiteral("updateDownload"));
    buttons->addWidget(m_downloadButton);
    m_installButton = new KavelButton(QString(), true, this);
    m_installButton->setObjectName(QStringLiteral("updateOpenInstaller"));
    buttons->addWidget(m_installButton);
    m_folderButton = new QPushButton(this);
    m_folderButton->setObjectName(QStringLiteral("updateShowInFolder"));
    buttons->addWidget(m_folderButton);
    buttons->addStretch(1);
    m_closeButton = new QPushButton(this);
    m_closeButton->setObjectName(QStringLiteral("updateClose"));
    buttons->addWidget(m_closeButton);
    column->addLayout(buttons);

    connect(m_downloadButton, &QPushButton::clicked, this, &UpdateDialog::startDownload);
    connect(m_installButton, &QPushButton::clicked, this, [this] {
        if (m_package)
            m_open(QUrl::fromLocalFile(*m_package));
    });
    connect(m_folderButton, &QPushButton::clicked, this, [this] {
        if (m_package)
            m_open(QUrl::fromLocalFile(QFileInfo(*m_package).absolutePath()));
    });
    connect(m_closeButton, &QPushButton::clicked, this, &QWidget::close);
    connect(&AppLocalization::shared(), &AppLocalization::languageChanged, this, &UpdateDialog::retranslate);
    retranslate();
}

UpdateDialog::~UpdateDialog() = default;

void UpdateDialog::present(const UpdateCheckOutcome& outcome)
{
    if (outcome.offer && m_download && m_outcome.offer && outcome.offer->build == m_outcome.offer->build)
        return; // the same offer while its package comes
    delete m_download.data();
    m_outcome = outcome;
    m_package.reset();
    m_failure.clear();
    setNotes(outcome.offer ? outcome.offer->notes : QString());
    retranslate();
}

void UpdateDialog::setNotes(const QString& markdown)
{
    while (QLayoutItem* item = m_notes->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const MarkdownDocument document = MarkdownDocument::fromText(markdown);
    for (const MarkdownDocument::Block& block : document.blocks())
        m_notes->addWidget(blockView(block, true, document, m_notesPage));
    m_notes->addStretch(1);
}

void UpdateDialog::startDownload()
{
    if (!m_outcome.offer || m_download || m_package)
        return;
    m_failure.clear();
    m_download = m_updater.download(*m_outcome.offer, [this](const PackageDownloadResult& result) { finishDownload(result); }, this);
    connect(m_download, &PackageDownload::progressed, this, &UpdateDialog::retranslate);
    retranslate();
}

void UpdateDialog::finishDownload(const PackageDownloadResult& result)
{
    if (m_download)
        m_download->deleteLater();
    m_download = nullptr;
    m_package = result.path;
    m_failure = result.error;
    retranslate();
}

void UpdateDialog::retranslate()
{
    const std::optional<UpdateRelease>& offer = m_outcome.offer;
    const bool failed = !m_outcome.error.isEmpty();
    if (offer)
        m_title->setText(l10n(u"A new version of KavelWorklog is available."));
    else if (failed)
        m_title->setText(l10n(u"The update check failed."));
    else
        m_title->setText(l10n(u"KavelWorklog is up to date."));
    m_version->setText(offer ? l10n(u"Version %@ · Build %@", {offer->version, QString::number(offer->build)})
                             : l10n(u"Version %@ · Build %@", {m_updater.build().version, m_updater.build().build}));
    m_notesArea->setVisible(offer.has_value());

    QString status;
    if (failed)
        status = m_outcome.error;
    else if (m_download)
        status = l10n(u"Downloading and verifying … %@ of %@ KB",
                      {QString::number(m_download->received() / 1024), QString::number(m_download->expected() / 1024)});
    else if (m_package)
        status = l10n(u"The package was verified and saved as %@. Open it with the system's installer, which asks for your confirmation.",
                      {QFileInfo(*m_package).fileName()});
    else if (!m_failure.isEmpty())
        status = m_failure;
    else if (offer)
        status = l10n(u"The package is downloaded to your download folder and checked against the maker's signature before it can be opened.");
    m_status->setText(status);
    m_status->setVisible(!status.isEmpty());
    setLabelColor(*m_status, failed || !m_failure.isEmpty() ? Palette::danger : Palette::muted);

    m_downloadButton->setText(l10n(u"Download and verify"));
    m_downloadButton->setVisible(offer && !m_package);
    m_downloadButton->setEnabled(!m_download);
    m_installButton->setText(l10n(u"Open with the system's installer"));
    m_installButton->setVisible(m_package.has_value());
    m_folderButton->setText(l10n(u"Show in folder"));
    m_folderButton->setVisible(m_package.has_value());
    m_closeButton->setText(offer && !m_package ? l10n(u"Later") : l10n(u"Close"));
}

void UpdateDialog::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Palette::panel.resolve(*this));
}

} // namespace kavel
