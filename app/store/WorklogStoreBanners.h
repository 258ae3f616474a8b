#pragma once

#include "foundation/l10n/LocalizedMessage.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace kavel {

class WorklogStore;
class WorklogStorePrivate;

// The status, storage and backup messages that a store's windows show as banners. A view over one
// store, made where it is needed (see WorklogStore.h).
class WorklogStoreBanners {
public:
    explicit WorklogStoreBanners(WorklogStorePrivate& data) : d(data) {}

    // The passing status, rendered in the interface language of the moment.
    std::optional<QString> statusMessage() const;
    // The banner's dismissal sets it to none. A message of the catalogue is kept as its key and
    // values, so that a change of the language renders it anew; a text that is no key shows as it is.
    void setStatusMessage(std::optional<LocalizedMessage> message);
    // A status of several sentences, each rendered on its own, joined by a space.
    void setStatusMessage(std::vector<LocalizedMessage> sentences);
    // The session-only banner; also the answer to a refused retry.
    const std::optional<QString>& persistenceErrorMessage() const;
    // False while the banner's failure is one that trying again cannot mend (another program's
    // database, a newer version's store): no retry is offered. Changes with the banner's text.
    bool persistenceRetryOffered() const;
    // The banner on what the store file keeps set aside; until dismissed or no longer so.
    const std::optional<QString>& setAsideNotice() const;
    void dismissSetAsideNotice();
    // The banner saying that the backups have become copies of the store; until dismissed.
    const std::optional<QString>& storeCopyNotice() const;
    void dismissStoreCopyNotice();
    // The day's backup before a save failed.
    const std::optional<QString>& backupWarning() const;
    // The last scheduled backup failed.
    const std::optional<QString>& scheduledBackupWarning() const;
    // Counts successful scheduled backups; the backup list reloads when it changes.
    std::int64_t scheduledBackupRevision() const;

private:
    WorklogStorePrivate& d;
};

// The facet of a store; of a const store, one that only reads.
WorklogStoreBanners storeBanners(WorklogStore& store);
const WorklogStoreBanners storeBanners(const WorklogStore& store);

} // namespace kavel
