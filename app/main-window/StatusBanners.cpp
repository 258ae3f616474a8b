#include "main-window/StatusBanners.h"

#include "foundation/l10n/AppLocalization.h"
#include "foundation/l10n/FollowLanguage.h"
#include "main-window/Band.h"
#include "ui/controls/AccentRoom.h"
#include "ui/controls/NoticeButtons.h"
#include "ui/controls/PlainButton.h"
#include "ui/controls/ToneLabel.h"
#include "store/WorklogStore.h"
#include "ui/controls/SymbolImage.h"
#include "ui/controls/SystemFont.h"
#include "ui/palette/Palette.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kavel {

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
    m_storageText = new QLabel(m_storage);
    m_storageText->setFont(systemFont(11));
    wrapWords(*m_storageText);
    m_storageText->setTextFormat(Qt::PlainText);
    m_storageText->setObjectName(QStringLiteral("persistenceErrorText"));
    storageRow->addWidget(m_storageText, 1);
    m_retry = new QPushButton(m_storage);
    followLanguage(m_retry, [retry = m_retry] { retry->setText(l10n(u"Erneut versuchen")); });
    m_retry->setObjectName(QStringLiteral("persistenceRetry"));
    connect(m_retry, &QPushButton::clicked, this, [this] { m_store.retryPersistence(); });
    storageRow->addWidget(m_retry);
    auto* backup = new PlainButton(QString(), QString(), m_storage);
    followLanguage(backup, [backup] { backup->setText(l10n(u"Daten sichern")); });
    backup->setObjectName(QStringLiteral("persistenceBackup"));
    backup->setForeground(Palette::ink);
    backup->setTextFont(systemFont(11, QFont::DemiBold));
    backup->setPadding(QMargins(6, 4, 6, 4));
    connect(backup, &PlainButton::clicked, this, [this] {
        m_store.setRequestDataSettings(true);
        if (m_openSettings)
            m_openSettings();
    });
    storageRow->addWidget(backup);
    column->addWidget(m_storage);

    m_setAside = new Band(Palette::warningBackground, this);
    m_setAside->setObjectName(QStringLiteral("setAsideBanner"));
    auto* setAsideRow = new QHBoxLayout(m_setAside);
    setAsideRow->setContentsMargins(12, 10, 10, 10);
    m_setAsideText = new QLabel(m_setAside);
    m_setAsideText->setFont(systemFont(11));
    wrapWords(*m_setAsideText);
    m_setAsideText->setTextFormat(Qt::PlainText);
    m_setAsideText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_setAsideText->setObjectName(QStringLiteral("setAsideText"));
    setAsideRow->addWidget(m_setAsideText, 1);
    PlainButton* setAsideDismiss = noticeCloseButton(m_setAside);
    setAsideDismiss->setObjectName(QStringLiteral("setAsideDismiss"));
    followLanguage(setAsideDismiss, [setAsideDismiss] { setAsideDismiss->setAccessibleName(l10n(u"Schließen")); });
    connect(setAsideDismiss, &PlainButton::clicked, this, [this] { m_store.dismissSetAsideNotice(); });
    setAsideRow->addWidget(setAsideDismiss);
    column->addWidget(m_setAside);

    m_status = new Band(Palette::logged, this);
    m_status->setObjectName(QStringLiteral("statusBanner"));
    auto* statusRow = new QHBoxLayout(m_status);
    statusRow->setContentsMargins(10, 10, 10, 10);
    m_statusText = new QLabel(m_status);
    m_statusText->setFont(systemFont(11));
    wrapWords(*m_statusText);
    m_statusText->setTextFormat(Qt::PlainText);
    m_statusText->setObjectName(QStringLiteral("statusMessageText"));
    statusRow->addWidget(m_statusText, 1);
    PlainButton* dismiss = noticeCloseButton(m_status);
    dismiss->setObjectName(QStringLiteral("statusMessageDismiss"));
    connect(dismiss, &PlainButton::clicked, this, [this] { m_store.setStatusMessage(std::nullopt); });
    statusRow->addWidget(dismiss);
    column->addWidget(m_status);

    connect(&m_store, &WorklogStore::changed, this, [this](WorklogStore::Property property) {
        if (property == WorklogStore::Property::persistenceErrorMessage ||
            property == WorklogStore::Property::setAsideNotice || property == WorklogStore::Property::statusMessage)
            refresh();
    });
    refresh();
}

void StatusBanners::refresh()
{
    const std::optional<QString>& error = m_store.persistenceErrorMessage();
    m_storageText->setText(error.value_or(QString()));
    m_storage->setVisible(error.has_value());
    m_retry->setVisible(m_store.persistenceRetryOffered());
    const std::optional<QString>& aside = m_store.setAsideNotice();
    m_setAsideText->setText(aside.value_or(QString()));
    m_setAside->setVisible(aside.has_value());
    const std::optional<QString>& status = m_store.statusMessage();
    m_statusText->setText(status.value_or(QString()));
    m_status->setVisible(status.has_value());
    setVisible(error || aside || status);
}

} // namespace kavel
