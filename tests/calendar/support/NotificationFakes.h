#pragma once

// A notification server in memory: permission and posting answer when the test says.
#include "calendar/notifications/NotificationCenter.h"

#include <functional>
#include <optional>
#include <vector>

namespace kavel::test {

class FakeNotificationCenter final : public NotificationCenter {
public:
    void requestPermission(std::function<void(bool)> answer) override
    {
        ++permissionRequests;
        if (answersAtOnce)
            answer(allowed);
        else
            pendingPermissions.push_back(std::move(answer));
    }
    void post(const NotificationRequest& request, std::function<void(std::optional<quint32>)> done) override
    {
        posted.push_back(request);
        if (answersAtOnce)
            done(accepts ? std::optional(++lastId) : std::nullopt);
        else
            pendingPosts.push_back(std::move(done));
    }
    void close(quint32 id) override { closed.push_back(id); }

    // A server takes its place on the bus.
    void appear() { Q_EMIT serverAppeared(); }

    // The user answers notification `id`.
    void answer(quint32 id, const QString& category, const QString& action)
    {
        Q_EMIT answered(id, category, action);
    }

    bool answersAtOnce = true;
    bool allowed = true;
    bool accepts = true;
    quint32 lastId = 0;
    int permissionRequests = 0;
    std::vector<NotificationRequest> posted;
    std::vector<quint32> closed;
    std::vector<std::function<void(bool)>> pendingPermissions;
    std::vector<std::function<void(std::optional<quint32>)>> pendingPosts;
};

} // namespace kavel::test
