#include "main-window/StatusBanners.h"

#include "foundation/l10n/AppLocalization.h"
#include "foundation/l10n/FollowLanguage.h"
#include "main-window/Band.h"
#include "store/WorklogStoreBanners.h"
#include "store/WorklogStoreObserver.h"
#include "store/WorklogStoreSaving.h"
#include "store/WorklogStoreSettingsRequests.h"
#include "ui/controls/AccentRoom.h"
#include "ui/controls/NoticeButtons.h"
#include "ui/controls/PlainButton.h"
#include "ui/controls/ToneLabel.h"
#include "ui/controls/SymbolImage.h"
#include "ui/controls/SystemFont.h"
#include "ui/palette/Palette.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kavel {

namespace {

// A banner's words: wrapped plain text.
QLabel* bannerText(QWidget* band)
{
    auto* text = new QLabel(band);
    text->setFont(systemFont(11));
    wrapWords(*text);
    text->setTextFormat(Qt::PlainText);
    return text;
}

// A band of one wrapped plain text with its close mark at the end; the caller names them.
struct TextBand {
    Band* band;
    QLabel* text;
    PlainButton* close;
};

TextBand textBand(PaletteColor fill, int leadingMargin, QWidget* parent)
{
    auto* band = new Band(fill, parent);
    auto* row = new QHBoxLayout(band);
    row->setContentsMargins(leadingMargin, 10, 10, 10);
    QLabel* text = bannerText(band);
    row->addWidget(text, 1);
    PlainButton* close = noticeCloseButton(band);
    row->addWidget(close);
    return {band, text, close};
}

} // namespace

StatusBanners::StatusBanners(WorklogStore& store, std::function<void()> openSettings, QWidget* parent)
    : QWidget(parent), m_store(store), m_openSettings(std::move(openSettings))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_storage = new Band(Palette::warningBackground, this);
    m_storage->setObjectName(QStringLiteral("persistenceErrorBanner"));
    auto* storageRow = new QHBoxLayout(m_storage);
    storageRow->setContentsMargins(12, 12, 12, 12);
    storageRow->addWidget(noticeSymbol(QStringLiteral("externaldrive.badge.exclamationmark"), QString(), m_storage));
    m_storageText = bannerText(m_storage);
    m_storageText->setObjectName(QStringLiteral("persistenceErrorText"));
    storageRow->addWidget(m_storageText, 1);
    m_retry = new QPushButton(m_storage);
    followLanguage(m_retry, [retry = m_retry] { retry->setText(l10n(u"Erneut versuchen")); });
    m_retry->setObjectName(QStringLiteral("persistenceRetry"));
    connect(m_retry, &QPushButton::clicked, this, [this] { storeSaving(m_store).retryPersistence(); });
    storageRow->addWidget(m_retry);
    auto* backup = new PlainButton(QString(), QString(), m_storage);
    followLanguage(backup, [backup] { backup->setText(l10n(u"Daten sichern")); });
    backup->setObjectName(QStringLiteral("persistenceBackup"));
    backup->setForeground(Palette::ink);
    backup->setTextFont(systemFont(11, QFont::DemiBold));
    backup->setPadding(QMargins(6, 4, 6, 4));
    connect(backup, &PlainButton::clicked, this, [this] {
        storeSettingsRequests(m_store).setRequestDataSettings(true);
        if (m_openSettings)
            m_openSettings();
    });
    storageRow->addWidget(backup);
    column->addWidget(m_storage);

    const TextBand setAside = textBand(Palette::warningBackground, 12, this);
    m_setAside = setAside.band;
    m_setAside->setObjectName(QStringLiteral("setAsideBanner"));
    m_setAsideText = setAside.text;
    m_setAsideText->setObjectName(QStringLiteral("setAsideText"));
    // Its file's path may be copied.
    m_setAsideText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    setAside.close->setObjectName(QStringLiteral("setAsideDismiss"));
    followLanguage(setAside.close, [close = setAside.close] { close->setAccessibleName(l10n(u"Schließen")); });
    connect(setAside.close, &PlainButton::clicked, this, [this] { storeBanners(m_store).dismissSetAsideNotice(); });
    column->addWidget(m_setAside);

    const TextBand storeCopies = textBand(Palette::logged, 10, this);
    m_storeCopies = storeCopies.band;
    m_storeCopies->setObjectName(QStringLiteral("storeCopyBanner"));
    m_storeCopiesText = storeCopies.text;
    m_storeCopiesText->setObjectName(QStringLiteral("storeCopyText"));
    storeCopies.close->setObjectName(QStringLiteral("storeCopyDismiss"));
    followLanguage(storeCopies.close, [close = storeCopies.close] { close->setAccessibleName(l10n(u"Schließen")); });
    connect(storeCopies.close, &PlainButton::clicked, this, [this] { storeBanners(m_store).dismissStoreCopyNotice(); });
    column->addWidget(m_storeCopies);

    const TextBand status = textBand(Palette::logged, 10, this);
    m_status = status.band;
    m_status->setObjectName(QStringLiteral("statusBanner"));
    m_statusText = status.text;
    m_statusText->setObjectName(QStringLiteral("statusMessageText"));
    status.close->setObjectName(QStringLiteral("statusMessageDismiss"));
    connect(status.close, &PlainButton::clicked, this,
            [this] { storeBanners(m_store).setStatusMessage(std::nullopt); });
    column->addWidget(m_status);

    observeStore(m_store, this, [this](WorklogStoreProperty property) {
        if (property == WorklogStoreProperty::persistenceErrorMessage ||
            property == WorklogStoreProperty::setAsideNotice ||
            property == WorklogStoreProperty::storeCopyNotice || property == WorklogStoreProperty::statusMessage)
            refresh();
    });
    // The passing status is rendered in the language of the moment.
    followLanguage(this, [this] { refresh(); });
}

void StatusBanners::refresh()
{
    const std::optional<QString>& error = storeBanners(m_store).persistenceErrorMessage();
    m_storageText->setText(error.value_or(QString()));
    m_storage->setVisible(error.has_value());
    m_retry->setVisible(storeBanners(m_store).persistenceRetryOffered());
    const std::optional<QString>& aside = storeBanners(m_store).setAsideNotice();
    m_setAsideText->setText(aside.value_or(QString()));
    m_setAside->setVisible(aside.has_value());
    const std::optional<QString>& copies = storeBanners(m_store).storeCopyNotice();
    m_storeCopiesText->setText(copies.value_or(QString()));
    m_storeCopies->setVisible(copies.has_value());
    const std::optional<QString>& status = storeBanners(m_store).statusMessage();
    m_statusText->setText(status.value_or(QString()));
    m_status->setVisible(status.has_value());
    setVisible(error || aside || copies || status);
}

} // namespace kavel
