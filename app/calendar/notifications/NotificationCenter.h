#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace kavel {

// The kinds of notification the application posts.
namespace NotificationCategory {
inline const QString reminder = QStringLiteral("worklog");
inline const QString meetingStart = QStringLiteral("meeting-start");
} // namespace NotificationCategory

// One desktop notification to post.
struct NotificationRequest {
    // What it is about ("worklog" for the reminder, "meeting-start"); handed back with answers.
    QString category;
    QString title;
    QString body;
    // Action keys with their labels, in order; "default" stands for a click on the notification.
    std::vector<std::pair<QString, QString>> actions;
    // The notification this one replaces; 0 for a new one.
    quint32 replacesId = 0;
};

// The desktop's notification server, as the reminders and the meeting starts use it. Answers
// reach the caller on the GUI thread, only for notifications posted here.
class NotificationCenter : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Whether notifications can be shown at all; `answer` runs once.
    virtual void requestPermission(std::function<void(bool allowed)> answer) = 0;
    // `done` runs once with the notification's id, or none when it was not shown.
    virtual void post(const NotificationRequest& request, std::function<void(std::optional<quint32> id)> done) = 0;
    // Takes one of our notifications off the screen; nothing for an id that is gone.
    virtual void close(quint32 id) = 0;

Q_SIGNALS:
    // The user chose `action` ("default" for a click) on one of our notifications.
    void answered(quint32 id, const QString& category, const QString& action);
    // The server's activation token for the window that such an answer brings forward; comes
    // before `answered`.
    void activationTokenArrived(quint32 id, const QString& token);
    // A notification server took its place on the bus: notifications refused before may be
    // allowed now.
    void serverAppeared();
};

} // namespace kavel
