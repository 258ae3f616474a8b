/*
 * Holds the status, storage and backup messages of a store and sends most changes through the
 * store's assign, together with the property that stands for the field. The retry offer has no
 * property of its own and goes with the storage banner's text, while the backup revision is
 * counted up here and announced by notify. The set-aside and store-copy notices are not held here;
 * those calls go on to the store's private data.
 */
#include "store/WorklogStoreBanners.h"

#include "store/WorklogStorePrivate.h"

#include "foundation/l10n/AppLocalization.h"
#include "foundation/l10n/TranslationCatalog.h"

#include <QStringList>

namespace kavel {

using Property = WorklogStoreProperty;

std::optional<QString> WorklogStoreBanners::statusMessage() const
{
    if (m_statusMessage.empty())
        return std::nullopt;
    QStringList sentences;
    for (const LocalizedMessage& sentence : m_statusMessage)
        sentences << TranslationCatalog::render(sentence, AppLocalization::shared().language());
    return sentences.join(u' ');
}

void WorklogStoreBanners::setStatusMessage(std::optional<LocalizedMessage> message)
{
    // No message becomes an empty list, which statusMessage reads back as none, so one field
    // serves both setters.
    setStatusMessage(message ? std::vector<LocalizedMessage>{std::move(*message)} : std::vector<LocalizedMessage>{});
}

void WorklogStoreBanners::setStatusMessage(std::vector<LocalizedMessage> sentences)
{
    m_store.assign(m_statusMessage, std::move(sentences), Property::statusMessage);
}

void WorklogStoreBanners::showPersistenceError(QString message, bool retryOffered)
{
    // Set before the text: whoever reads the offer on hearing of the new text must find the one
    // that belongs to it.
    m_persistenceRetryOffered = retryOffered;
    m_store.assign(m_persistenceErrorMessage, std::optional(std::move(message)), Property::persistenceErrorMessage);
}

void WorklogStoreBanners::setPersistenceErrorMessage(std::optional<QString> message)
{
    m_store.assign(m_persistenceErrorMessage, std::move(message), Property::persistenceErrorMessage);
}

void WorklogStoreBanners::keepPersistenceError(QString message)
{
    m_persistenceErrorMessage = std::move(message);
}

const std::optional<QString>& WorklogStoreBanners::setAsideNotice() const
{
    return m_store.setAsideNotice();
}

void WorklogStoreBanners::dismissSetAsideNotice()
{
    m_store.dismissSetAsideNotice();
}

const std::optional<QString>& WorklogStoreBanners::storeCopyNotice() const
{
    return m_store.storeCopyNotice();
}

void WorklogStoreBanners::dismissStoreCopyNotice()
{
    m_store.dismissStoreCopyNotice();
}

void WorklogStoreBanners::setBackupWarning(std::optional<QString> warning)
{
    m_store.assign(m_backupWarning, std::move(warning), Property::backupWarning);
}

void WorklogStoreBanners::scheduledBackupFailed(QString warning)
{
    m_store.assign(m_scheduledBackupWarning, std::optional(std::move(warning)), Property::scheduledBackupWarning);
}

void WorklogStoreBanners::scheduledBackupSucceeded()
{
    m_store.assign(m_scheduledBackupWarning, std::nullopt, Property::scheduledBackupWarning);
    // Counted on every success, so that a second success in a row is announced too, although the
    // warning was already none.
    ++m_scheduledBackupRevision;
    m_store.notify(Property::scheduledBackupRevision);
}

WorklogStoreBanners& storeBanners(WorklogStore& store)
{
    return *storeData(store).m_banners;
}

const WorklogStoreBanners& storeBanners(const WorklogStore& store)
{
    return *storeData(store).m_banners;
}

} // namespace kavel
