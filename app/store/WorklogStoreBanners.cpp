#include "store/WorklogStoreBanners.h"

#include "store/WorklogStore.h"

namespace kavel {

std::optional<QString> WorklogStoreBanners::statusMessage() const
{
    return m_store.statusMessage();
}

const std::optional<QString>& WorklogStoreBanners::persistenceErrorMessage() const
{
    return m_store.persistenceErrorMessage();
}

bool WorklogStoreBanners::persistenceRetryOffered() const
{
    return m_store.persistenceRetryOffered();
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

const std::optional<QString>& WorklogStoreBanners::backupWarning() const
{
    return m_store.backupWarning();
}

const std::optional<QString>& WorklogStoreBanners::scheduledBackupWarning() const
{
    return m_store.scheduledBackupWarning();
}

std::int64_t WorklogStoreBanners::scheduledBackupRevision() const
{
    return m_store.scheduledBackupRevision();
}

void WorklogStoreBanners::setStatusMessage(std::optional<LocalizedMessage> message)
{
    m_store.setStatusMessage(std::move(message));
}

void WorklogStoreBanners::setStatusMessage(std::vector<LocalizedMessage> sentences)
{
    m_store.setStatusMessage(std::move(sentences));
}

WorklogStoreBanners storeBanners(WorklogStore& store)
{
    return WorklogStoreBanners(store);
}

const WorklogStoreBanners storeBanners(const WorklogStore& store)
{
    return WorklogStoreBanners(const_cast<WorklogStore&>(store));
}

} // namespace kavel
