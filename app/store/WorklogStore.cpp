// The store object: it holds the private state and announces its changes.
#include "store/WorklogStore.h"

#include "store/WorklogStorePrivate.h"
#include "store/WorklogStoreSavingState.h"

namespace kavel {

// Builds the store's private object, passes calls on to it and sends the change signals. The
// private object gets a reference to the store, through which notify() emits changed() for each
// property and then checks whether the busy state has turned. Listeners run inside notify(), so
// whatever they read must be up to date before the signal goes out.
WorklogStore::WorklogStore(Date now, Calendar calendar, std::shared_ptr<CalendarService> calendarService,
                           std::shared_ptr<WorklogPersistence> persistence, WorklogInitialContent initialContent,
                           bool isDemoMode, bool calendarIntegrationEnabled, std::shared_ptr<WorklogBackup> backup,
                           Defaults* reportDefaults, WorklogStoreEnvironment environment, QObject* parent)
    : QObject(parent),
      d(std::make_unique<WorklogStorePrivate>(
          *this, now, std::move(calendar), std::move(calendarService), std::move(persistence), initialContent,
          isDemoMode, calendarIntegrationEnabled, std::move(backup), reportDefaults, std::move(environment)))
{
}

WorklogStore::~WorklogStore() = default;

const std::vector<QuickTemplate>& WorklogStore::defaultTemplates()
{
    return WorklogStorePrivate::defaultTemplates();
}

const std::vector<TimeBlock>& WorklogStore::sampleBlocks()
{
    return WorklogStorePrivate::sampleBlocks();
}

const Calendar& WorklogStore::calendar() const
{
    return d->calendar();
}

QString WorklogStore::dateID(Date date) const
{
    return d->dateID(date);
}

const WorklogDays& WorklogStore::allDays() const
{
    return d->allDays();
}

void WorklogStore::setDays(WorklogDays days)
{
    d->setDays(std::move(days));
}

// Lends out the private object, which the store owns; the reference must not outlive the store.
WorklogStorePrivate& storeData(WorklogStore& store)
{
    return *store.d;
}

const WorklogStorePrivate& storeData(const WorklogStore& store)
{
    return *store.d;
}

void WorklogStorePrivate::notify(Property property)
{
    // Every change of the days is announced here, whichever path wrote them.
    if (property == Property::days) {
        // Both are dropped before the signal below, so that a listener can't read one made from
        // the old days.
        m_referenceIndex.reset();
        m_blockReferences.reset();
    }
    // The flag is set before the signal too, so listeners already find the settings unsaved.
    if (m_saving && SavingState::partOfSettings(property))
        m_saving->settingsUnsaved = true;
    Q_EMIT q.changed(property);
    announceBusyChange();
}

void WorklogStorePrivate::announceBusyChange()
{
    const bool busyNow = computeBusy();
    if (busyNow != m_lastBusy) {
        // Stored before the signal, so a listener that causes another notify() doesn't announce
        // the same state twice. The signal is emitted directly, because going through notify()
        // would lead back here.
        m_lastBusy = busyNow;
        Q_EMIT q.changed(Property::busy);
    }
}

QObject* WorklogStorePrivate::object() const
{
    return &q;
}

} // namespace kavel
