#pragma once

#include "domain/features/ReminderDecision.h"
#include "domain/features/ReminderEngine.h"
#include "foundation/core/Date.h"
#include "main-window/ReminderActions.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace kavel {

class Calendar;
class ReminderDelivering;
class ReminderPresenting;
class SystemEvents;
class WorklogStore;

// Reminds the user of unrecorded working time: decides when a reminder of the rule is shown,
// on which channel (the desktop card, a system notification or the in-app notice the store
// holds), and when it is withdrawn. Sleep, a locked screen and a switched-out session hold
// reminders back; a reminder held back comes again 30 seconds after the last obstacle ends.
// Lives on the GUI thread; answers of the delivery count only while `generation` is unchanged.
class ReminderService final : public QObject, public ReminderActions {
    Q_OBJECT
public:
    static inline const QString sleepReason = QStringLiteral("sleep");
    static inline const QString sessionReason = QStringLiteral("session");
    static inline const QString lockReason = QStringLiteral("lock");

    // `store` is held weakly. `delivery` and `presenter` must outlive the service; when the
    // delivery is the system one, its answers lead here. `events` null: the system is not watched.
    ReminderService(WorklogStore* store, ReminderDelivering& delivery, ReminderPresenting& presenter,
                    std::function<Date()> clock, SystemEvents* events, QObject* parent = nullptr);
    ~ReminderService() override;

    // One heartbeat; `active`: the application is in front with a key window.
    void tick(Date now, bool active);
    // ReminderActions: without a time the clock applies.
    void open() override;
    void snooze() override { snooze(std::nullopt); }
    void snooze(std::optional<Date> now);
    void pauseToday() override { pauseToday(std::nullopt); }
    void pauseToday(std::optional<Date> now);
    void setEnabled(bool enabled) override;
    void setDesktopCard(bool showsDesktopCard);
    void setSuppressed(const QString& reason, bool blocked, std::optional<Date> now = std::nullopt);

    // For the settings: why notifications do not reach the user, in the current interface language.
    std::optional<QString> permissionHint() const;
    // While a hint shows and reminders come as notifications, asks again whether they can be
    // shown; the answer replaces the hint. Runs when the reminder settings show and when a
    // notification server appears on the bus.
    void reviewPermissionHint();

    std::function<void()> onOpenWindow;
    std::function<void(const ReminderDecision&)> onCapture;

    // Read by tests and the settings.
    const ReminderEngine& engine() const { return m_engine; }
    const std::optional<ReminderDecision>& latest() const { return m_latest; }
    bool latestUsesSystemNotification() const { return m_latestUsesSystemNotification; }
    const QSet<QString>& suppressed() const { return m_suppressed; }
    Date resumeAfter() const { return m_resumeAfter; }
    std::uint64_t generation() const { return m_generation; }

Q_SIGNALS:
    void permissionHintChanged();

private:
    bool allowed(Date now) const;
    std::optional<ReminderDecision> fresh(const ReminderDecision& decision, Date now) const;
    void refreshCurrent(Date now);
    void followStore(Date now);
    void present(const ReminderDecision& decision);
    void clear();
    void deliverCurrentNotificationIfNeeded();
    void deliveryFinished(std::uint64_t generation, bool delivered);
    void requestNotificationPermissionIfNeeded();
    void observeStore();
    void observe(SystemEvents& events);
    // What the permission hint is about; rendered when read, so that it follows the language.
    enum class PermissionHint { notificationsOff, notShown };
    void setPermissionHint(std::optional<PermissionHint> hint);
    void changeSettings(const std::function<void(ReminderSettings&)>& change);
    bool heldBack(Date now) const;
    Calendar calendar() const;
    Date now() const { return m_clock(); }

    ReminderEngine m_engine;
    ReminderDelivering& m_delivery;
    ReminderPresenting& m_presenter;
    std::function<Date()> m_clock;
    QSet<QString> m_suppressed;
    Date m_resumeAfter = Date::distantPast();
    std::uint64_t m_generation = 0;
    std::optional<PermissionHint> m_permissionHint;
    std::optional<ReminderDecision> m_latest;
    bool m_recurringLatest = false;
    bool m_latestUsesSystemNotification = false;
    bool m_notificationNeedsDelivery = false;
    bool m_notificationDeliveryInFlight = false;
    bool m_appActive = false;
    bool m_offeredCaptureThisSession = false;
    bool m_storeRefreshQueued = false;
    QPointer<WorklogStore> m_store;
};

} // namespace kavel
