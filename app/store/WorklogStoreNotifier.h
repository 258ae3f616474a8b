#pragma once

#include "store/WorklogStoreProperty.h"

#include <utility>

namespace kavel {

// Where the owners of a store's state announce a change: the store's `changed` signal. Owners
// hold one of these, never the store, so that they can only tell, not reach into each other.
class WorklogStoreNotifier {
public:
    virtual void notify(WorklogStoreProperty property) = 0;

    // Assignment with the notification rule: notifies only on a change; stores in both cases.
    template <typename T, typename U> bool assign(T& member, U&& value, WorklogStoreProperty property)
    {
        const bool differs = !(member == value);
        member = std::forward<U>(value);
        if (differs)
            notify(property);
        return differs;
    }
    // Assignment that notifies every time (values without a useful equality).
    template <typename T, typename U> void assignAlways(T& member, U&& value, WorklogStoreProperty property)
    {
        member = std::forward<U>(value);
        notify(property);
    }

protected:
    WorklogStoreNotifier() = default;
    ~WorklogStoreNotifier() = default;
    WorklogStoreNotifier(const WorklogStoreNotifier&) = delete;
    WorklogStoreNotifier& operator=(const WorklogStoreNotifier&) = delete;
};

} // namespace kavel
