#include "store/WorklogStoreBanners.h"

#include "store/WorklogStorePrivate.h"

namespace kavel {

std::optional<QString> WorklogStoreBanners::statusMessage() const
{
    return d.statusMessage();
}

const std::optional<QString>& WorklogStoreBanners::persistenceErrorMessage() const
{
    return d.persistenceErrorMessage();
}

bool WorklogStoreBanners::persistenceRetryOffered() const
{
    return d.persistenceRetryOffered();
}

const std::optional<QString>& WorklogStoreBanners::setAsideNotice() const
{
    return d.setAsideNotice();
}

void WorklogStoreBanners::dismissSetAsideNotice()
{
    d.dismissSetAsideNotice();
}

const std::optional<QString>& WorklogStoreBanners::storeCopyNotice() const
{
    return d.storeCopyNotice();
}

void WorklogStoreBanners::dismissStoreCopyNotice()
{
    d.dismissStoreCopyNotice();
}

const std::optional<QString>& WorklogStoreBanners::backupWarning() const
{
    return d.backupWarning();
}

const std::optional<QString>& WorklogStoreBanners::scheduledBackupWarning() const
{
    return d.scheduledBackupWarning();
}

std::int64_t WorklogStoreBanners::scheduledBackupRevision() const
{
    return d.scheduledBackupRevision();
}

void WorklogStoreBanners::setStatusMessage(std::optional<LocalizedMessage> message)
{
    d.setStatusMessage(std::move(message));
}

void WorklogStoreBanners::setStatusMessage(std::vector<LocalizedMessage> sentences)
{
    d.setStatusMessage(std::move(sentences));
}

WorklogStoreBanners storeBanners(WorklogStore& store)
{
    return WorklogStoreBanners(storeData(store));
}

const WorklogStoreBanners storeBanners(const WorklogStore& store)
{
    return WorklogStoreBanners(const_cast<WorklogStorePrivate&>(storeData(store)));
}

} // namespace kavel
