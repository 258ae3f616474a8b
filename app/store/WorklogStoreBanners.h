#pragma once

#include "foundation/l10n/LocalizedMessage.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace kavel {

class WorklogStore;
class WorklogStorePrivate;

// The status, storage and backup messages that a store's windows show as banners. One per store,
// which holds it; reached through storeBanners (see WorklogStore.h).
class WorklogStoreBanners {
public:
    explicit WorklogStoreBanners(WorklogStorePrivate& store) : m_store(store) {}
    WorklogStoreBanners(const WorklogStoreBanners&) = delete;
    WorklogStoreBanners& operator=(const WorklogStoreBanners&) = delete;

    // The passing status, rendered in the interface language of the moment.
    std::optional<QString> statusMessage() const;
    // The banner's dismissal sets it to none. A message of the catalogue is kept as its key and
    // values, so that a change of the language renders it anew; a text that is no key shows as it is.
    void setStatusMessage(std::optional<LocalizedMessage> message);
    // A status of several sentences, each rendered on its own, joined by a space.
    void setStatusMessage(std::vector<LocalizedMessage> sentences);

    // The session-only banner; also the answer to a refused retry.
    const std::optional<QString>& persistenceErrorMessage() const { return m_persistenceErrorMessage; }
    // False while the banner's failure is one that trying again cannot mend (another program's
    // database, a newer version's store): no retry is offered. Changes with the banner's text.
    bool persistenceRetryOffered() const { return m_persistenceRetryOffered; }
    // A failure's banner, with whether a retry is offered; or a text that keeps the offer as it is.
    void showPersistenceError(QString message, bool retryOffered);
    void setPersistenceErrorMessage(std::optional<QString> message);
    // The banner's text without announcing it, for a failure announced later with the state around it.
    void keepPersistenceError(QString message);

    // The banner on what the store file keeps set aside; until dismissed or no longer so.
    const std::optional<QString>& setAsideNotice() const;
    void dismissSetAsideNotice();
    // The banner saying that the backups have become copies of the store; until dismissed.
    const std::optional<QString>& storeCopyNotice() const;
    void dismissStoreCopyNotice();

    // The day's backup before a save failed.
    const std::optional<QString>& backupWarning() const { return m_backupWarning; }
    void setBackupWarning(std::optional<QString> warning);
    // The last scheduled backup failed.
    const std::optional<QString>& scheduledBackupWarning() const { return m_scheduledBackupWarning; }
    // Counts successful scheduled backups; the backup list reloads when it changes.
    std::int64_t scheduledBackupRevision() const { return m_scheduledBackupRevision; }
    void scheduledBackupFailed(QString warning);
    void scheduledBackupSucceeded();

private:
    WorklogStorePrivate& m_store;
    // Empty: no status.
    std::vector<LocalizedMessage> m_statusMessage;
    std::optional<QString> m_persistenceErrorMessage;
    bool m_persistenceRetryOffered = true;
    std::optional<QString> m_backupWarning;
    std::optional<QString> m_scheduledBackupWarning;
    std::int64_t m_scheduledBackupRevision = 0;
};

// The banners of a store; of a const store, ones that only read.
WorklogStoreBanners& storeBanners(WorklogStore& store);
const WorklogStoreBanners& storeBanners(const WorklogStore& store);

} // namespace kavel
