#pragma once

#include "store/WorklogStoreProperty.h"

#include <QMetaObject>

#include <functional>

class QObject;

namespace kavel {

class WorklogStore;

// Listening to a store's `changed` signal without reading the store's header. `onChange` runs for
// each property the store announces until `context` or the store is destroyed, as with
// QObject::connect; the connection is returned for a later disconnect.
QMetaObject::Connection observeStore(const WorklogStore& store, const QObject* context,
                                     std::function<void(WorklogStoreProperty)> onChange);
// For a listener that does the same whatever changed.
QMetaObject::Connection observeStore(const WorklogStore& store, const QObject* context, std::function<void()> onChange);
// The store as the context of another connection, which then ends with the store.
const QObject* storeContext(const WorklogStore& store);

} // namespace kavel
