#pragma once

#include "calendar/reminders/ReminderDelivering.h"

#include <QObject>
#include <QString>

#include <functional>

namespace kavel {

class NotificationCenter;

// The reminder notification on the desktop's notification server, and the one place that
// answers every notification of the application: a click on a meeting-start notification
// brings the main window, a click on the reminder brings it too and opens the reminder, its
// "snooze" action snoozes it.
class SystemReminderDelivery final : public QObject, public ReminderDelivering {
    Q_OBJECT
public:
    explicit SystemReminderDelivery(NotificationCenter& center, QObject* parent = nullptr);

    void requestPermission(std::function<void(bool allowed)> answer) override;
    void deliver(std::function<void(bool delivered)> done) override;
    void clear() override;

    // The reminder notification's id on the server; 0 while none is shown.
    quint32 heldId() const { return m_heldId; }

    std::function<void()> onOpen;
    std::function<void()> onSnooze;
    std::function<void()> onOpenMainWindow;
    // The token for raising a window the user asked for with a notification.
    std::function<void(const QString& token)> onActivationToken;

private:
    void answer(quint32 id, const QString& category, const QString& action);

    NotificationCenter& m_center;
    quint32 m_heldId = 0;
};

} // namespace kavel
