/*
 * Ties callbacks to one store's `changed` signal and leaves their lifetime to Qt's connection
 * rules.
 */
#include "store/WorklogStoreObserver.h"

#include "store/WorklogStore.h"

namespace kavel {

QMetaObject::Connection observeStore(const WorklogStore& store, const QObject* context,
                                     std::function<void(WorklogStoreProperty)> onChange)
{
    return QObject::connect(&store, &WorklogStore::changed, context, std::move(onChange));
}

QMetaObject::Connection observeStore(const WorklogStore& store, const QObject* context, std::function<void()> onChange)
{
    // Qt lets a slot take fewer arguments than the signal sends, so the property is simply
    // dropped.
    return QObject::connect(&store, &WorklogStore::changed, context, std::move(onChange));
}

const QObject* storeContext(const WorklogStore& store)
{
    return &store;
}

} // namespace kavel
