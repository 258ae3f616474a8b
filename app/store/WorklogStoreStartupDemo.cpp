/*
 * Offers a demo while the log has no blocks, ends that offer, and moves a demo store's selection
 * by months from a fixed reference date.
 */
#include "store/WorklogStoreStartupDemo.h"

#include "store/WorklogStore.h"

#include <algorithm>

namespace kavel {

bool StartupDemo::canOffer(const WorklogStore& store)
{
    if (!store.startupDemoOffered() || store.persistenceErrorMessage())
        return false;
    return std::all_of(store.days().begin(), store.days().end(),
                       [](const auto& day) { return day.second.empty(); });
}

void StartupDemo::open(WorklogStore& store)
{
    if (store.isDemoMode() || store.isInteracting() || store.dataOperationActive() || store.isRestoring())
        return;
    // The commit comes before the flush, so that what the editor still held can be part of what is
    // written.
    if (const std::function<void()> commit = store.commitActiveEditor())
        commit();
    store.flushPersistence();
    dismiss(store);
    if (store.requestGeneratedDemo)
        store.requestGeneratedDemo();
}

void StartupDemo::dismiss(WorklogStore& store)
{
    store.setStartupDemoOffered(false);
    if (store.markStartupDemoHandled)
        store.markStartupDemoHandled();
}

void StartupDemo::selectMonth(WorklogStore& store, int months)
{
    const std::optional<Date>& reference = store.demoReferenceDate();
    if (!store.isDemoMode() || !reference)
        return;
    const Calendar& calendar = store.calendar();
    const QDateTime local = calendar.localDateTime(*reference);
    // Qt shortens the day where the target month lacks it: 31 March plus one month gives 30 April.
    const QDate day = local.date().addMonths(months);
    if (!day.isValid())
        return;
    store.selectDay(calendar.dateAt(day, local.time().hour(), local.time().minute(), local.time().second()));
}

} // namespace kavel
