/*
 * Decides when a reminder is current and whether it appears as a desktop card, an in-app notice in
 * the store or a system notification. tick looks for a new reminder only while m_latest is empty;
 * ticks and store changes both go through refreshCurrent, which updates, withdraws or shows the
 * current one again. Answers from the card or the notification come back through open, snooze and
 * pauseToday. Posting is asynchronous, so m_generation records which state a post belongs to and
 * lets deliveryFinished recognise an answer that has become stale.
 */
#include "calendar/reminders/ReminderService.h"

#include "calendar/reminders/ReminderDelivering.h"
#include "calendar/reminders/ReminderPresenting.h"
#include "calendar/reminders/SystemReminderDelivery.h"
#include "domain/models/MinuteRange.h"
#include "foundation/core/Calendar.h"
#include "foundation/l10n/AppLocalization.h"
#include "onboarding/model/OnboardingState.h"
#include "store/WorklogStore.h"
#include "store/WorklogStoreActivity.h"
#include "store/WorklogStoreBanners.h"
#include "store/WorklogStoreDayQueries.h"
#include "store/WorklogStoreDemo.h"
#include "store/WorklogStoreHandOffs.h"
#include "store/WorklogStoreIntroduction.h"
#include "store/WorklogStoreObserver.h"
#include "store/WorklogStoreReminders.h"
#include "store/WorklogStoreSaving.h"
#include "store/WorklogStoreSchedules.h"
#include "ui/appearance/SystemEvents.h"

#include <algorithm>

namespace kavel {

ReminderService::ReminderService(WorklogStore* store, ReminderDelivering& delivery, ReminderPresenting& presenter,
                                 std::function<Date()> clock, SystemEvents* events, QObject* parent)
    : QObject(parent), m_delivery(delivery), m_presenter(presenter), m_clock(std::move(clock)), m_store(store)
{
    // Only the system delivery can report answers from a notification; other implementations are
    // used without these hooks. The delivery is not owned here, hence the guarded pointer in both
    // callbacks.
    if (auto* system = dynamic_cast<SystemReminderDelivery*>(&m_delivery)) {
        QPointer<ReminderService> self = this;
        system->onOpen = [self] {
            if (self)
                self->open();
        };
        system->onSnooze = [self] {
            if (self)
                self->snooze(std::nullopt);
        };
    }
    if (events)
        observe(*events);
    observeStore();
}

ReminderService::~ReminderService()
{
    // The delivery may live on after this service, so it must not keep callbacks made for it.
    if (auto* system = dynamic_cast<SystemReminderDelivery*>(&m_delivery)) {
        system->onOpen = nullptr;
        system->onSnooze = nullptr;
    }
}

Calendar ReminderService::calendar() const
{
    return m_store ? m_store->calendar() : Calendar();
}

// Whether reminders may appear at this time at all; a false answer makes refreshCurrent drop the
// current one. The enabled setting is left out on purpose of this check, because the capture offer
// in tick is made with reminders off.
bool ReminderService::allowed(Date now) const
{
    if (!m_store || storeDemo(*m_store).isDemoMode() || storeBanners(*m_store).persistenceErrorMessage())
        return false;
    const std::optional<WorkWindow> window = storeSchedules(*m_store).workWindow(now);
    if (!window)
        return false;
    const Calendar& cal = m_store->calendar();
    if (!storeReminders(*m_store).reminderSettings().weekdays.contains(cal.weekday(now)))
        return false;
    if (m_engine.pausedDay == cal.startOfDay(now))
        return false;
    const std::int64_t minute = cal.minuteOfDay(now);
    // The end is exclusive: with a window of 540 to 1020, minute 1019 is allowed and 1020 is not.
    return window->startMinute <= minute && minute < window->endMinute;
}

// Brings a decision up to date with the day's present slots and blocks. Callers take an empty
// result to mean that the reminder no longer applies, and clear it.
std::optional<ReminderDecision> ReminderService::fresh(const ReminderDecision& decision, Date now) const
{
    if (!m_store)
        return std::nullopt;
    return decision.refreshed(now, storeDayQueries(*m_store).openSlots(decision.day, now),
                              storeDayQueries(*m_store).blocks(decision.day), m_store->calendar());
}

// Temporary obstacles, in contrast to allowed: the reminder is taken off the screen but stays in
// m_latest, to return once they have passed.
bool ReminderService::heldBack(Date now) const
{
    return !m_suppressed.isEmpty() || now < m_resumeAfter || (m_store && storeActivity(*m_store).busy());
}

void ReminderService::clear()
{
    // Makes the answer to a post still under way stale, so deliveryFinished removes that
    // notification when it arrives. The in-flight flag is left alone, because that answer is still
    // to come.
    ++m_generation;
    m_latest.reset();
    m_latestUsesSystemNotification = false;
    m_notificationNeedsDelivery = false;
    if (m_store)
        storeReminders(*m_store).setReminderNotice(std::nullopt);
    m_presenter.hide();
    m_delivery.clear();
}

// The presenter may hold these callbacks longer than this service lives, so each one checks a
// guarded pointer first.
void ReminderService::present(const ReminderDecision& decision)
{
    QPointer<ReminderService> self = this;
    m_presenter.show(
        decision,
        [self] {
            if (self)
                self->open();
        },
        [self] {
            if (self)
                self->snooze(std::nullopt);
        },
        [self] {
            if (self)
                self->pauseToday(std::nullopt);
        });
}

// The current reminder is refreshed first, and a new one is sought only if that leaves none.
// `active` says whether the application is in front, which decides between the in-app notice and
// the system notification; it is stored because later asynchronous steps need it too.
void ReminderService::tick(Date now, bool active)
{
    if (!m_store)
        return;
    WorklogStore& store = *m_store;
    m_appActive = active;
    refreshCurrent(now);
    // m_store is tested first because `store` is a plain reference, usable only while that pointer
    // is still set.
    if (!m_store || !allowed(now) || !m_suppressed.isEmpty() || now < m_resumeAfter || storeActivity(store).busy())
        return;
    if (storeIntroduction(store).introduction() && storeIntroduction(store).introduction()->isPresented())
        return;
    if (m_latest)
        return;
    const std::optional<WorkWindow> window = storeSchedules(store).workWindow(now);
    if (!window)
        return;
    const Calendar& cal = store.calendar();
    const Date day = cal.startOfDay(now);
    const std::vector<TimeBlock> blocks = storeDayQueries(store).blocks(day);
    const std::vector<OpenSlot> slots = storeDayQueries(store).openSlots(day, now);
    const ReminderSettings settings = storeReminders(store).reminderSettings();

    // This branch always returns, even without a decision, so the capture offer further down is
    // reached only with reminders off.
    if (settings.enabled) {
        const std::optional<ReminderDecision> decision =
            m_engine.evaluate(now, settings, MinuteRange{window->startMinute, window->endMinute}, slots, blocks,
                              false, cal);
        if (!decision)
            return;
        m_latest = decision;
        // Marks a reminder that depends on the enabled setting. refreshCurrent clears such a one
        // when reminders are turned off, while the capture offer has to survive that check.
        m_recurringLatest = true;
        if (settings.showsDesktopCard) {
            storeReminders(store).setReminderNotice(decision);
            present(*decision);
        } else if (active) {
            storeReminders(store).setReminderNotice(decision);
        } else {
            m_latestUsesSystemNotification = true;
            m_notificationNeedsDelivery = true;
            deliverCurrentNotificationIfNeeded();
        }
        return;
    }

    // Reminders off: once per process, an offer to capture what is open, in the app only.
    if (!active || m_offeredCaptureThisSession)
        return;
    const std::int64_t minute = cal.minuteOfDay(now);
    // Goes from the last slot backwards and cuts each at the current minute. A slot from 600 to
    // 660 counts 10 minutes at minute 610 and is passed over; at 615 it reaches 15 and is offered
    // as 600 to 615.
    for (auto it = slots.rbegin(); it != slots.rend(); ++it) {
        const std::int64_t end = std::min(it->endMinute, minute);
        if (!it->kind.isMissing() || end - it->startMinute < 15)
            continue;
        // Set only once a slot qualifies, so ticks that find nothing do not use up the one offer.
        m_offeredCaptureThisSession = true;
        m_recurringLatest = false;
        const ReminderDecision offer{day, OpenSlot{it->startMinute, end, it->hint, OpenSlotKind::missing()}};
        m_latest = offer;
        storeReminders(store).setReminderNotice(offer);
        return;
    }
}

// Brings the current reminder in line with time, store and settings, and picks its channel anew.
// The order matters: first the reasons to drop it, then those to hold it back, and only then the
// display.
void ReminderService::refreshCurrent(Date now)
{
    if (!m_latest)
        return;
    if (m_recurringLatest && (!m_store || !storeReminders(*m_store).reminderSettings().enabled)) {
        clear();
        return;
    }
    if (!allowed(now)) {
        clear();
        return;
    }
    const std::optional<ReminderDecision> current = fresh(*m_latest, now);
    if (!current) {
        clear();
        return;
    }
    m_latest = current;
    if (!m_store)
        return;
    WorklogStore& store = *m_store;
    // m_latest has already been updated and is kept, so a later refresh can show the reminder
    // again without asking the engine.
    if (heldBack(now)) {
        m_presenter.hide();
        storeReminders(store).setReminderNotice(std::nullopt);
        return;
    }
    // Raising the generation also covers a post that has not been answered yet: it counts as stale
    // on arrival and is withdrawn.
    if (m_latestUsesSystemNotification && m_appActive) {
        // In front, the notification gives way to the in-app notice.
        ++m_generation;
        m_latestUsesSystemNotification = false;
        m_notificationNeedsDelivery = false;
        m_delivery.clear();
    }
    const ReminderSettings& settings = storeReminders(store).reminderSettings();
    if (settings.enabled && settings.showsDesktopCard) {
        storeReminders(store).setReminderNotice(current);
        present(*current);
        return;
    }
    // No desktop card is wanted from here on, so one left from earlier is hidden before the
    // notification or the notice takes over.
    m_presenter.hide();
    if (m_latestUsesSystemNotification) {
        deliverCurrentNotificationIfNeeded();
        return;
    }
    storeReminders(store).setReminderNotice(current);
}

void ReminderService::followStore(Date now)
{
    // An entry saved, moved or shortened beside a missing-time reminder moves the stretch it
    // names: it names the whole stretch now open around what is left of it, up to this minute,
    // not only that remainder.
    if (m_store && m_latest && m_latest->slot.kind.isMissing()) {
        if (const std::optional<ReminderDecision> current = fresh(*m_latest, now)) {
            const std::int64_t minute = m_store->calendar().minuteOfDay(now);
            for (const OpenSlot& slot : storeDayQueries(*m_store).openSlots(current->day, now)) {
                // Looks for the open slot that contains the whole remainder. If 630 to 660 is left
                // and the slot runs from 630 to 720, then at minute 700 the reminder becomes 630
                // to 700.
                if (slot.kind.isMissing() && slot.startMinute <= current->slot.startMinute &&
                    current->slot.endMinute <= slot.endMinute) {
                    m_latest = ReminderDecision{
                        current->day,
                        OpenSlot{slot.startMinute, std::min(slot.endMinute, minute), slot.hint, OpenSlotKind::missing()}};
                    break;
                }
            }
        }
    }
    refreshCurrent(now);
}

// Posts at most one notification at a time. A request that comes while one is in flight leaves
// m_notificationNeedsDelivery set, and a later refreshCurrent posts it.
void ReminderService::deliverCurrentNotificationIfNeeded()
{
    if (!m_store || !m_latest || !m_notificationNeedsDelivery || m_notificationDeliveryInFlight)
        return;
    m_notificationNeedsDelivery = false;
    m_notificationDeliveryInFlight = true;
    const std::uint64_t g = m_generation;
    if (!m_suppressed.isEmpty() || storeActivity(*m_store).busy() || m_appActive) {
        // Nothing is posted now; it is, once the obstacle is gone.
        m_notificationDeliveryInFlight = false;
        m_notificationNeedsDelivery = true;
        // This does not come back here in a loop: a suppressed or busy state ends in the held-back
        // branch, and with the application in front the reminder first gives up the system
        // notification.
        refreshCurrent(now());
        return;
    }
    QPointer<ReminderService> self = this;
    m_delivery.deliver([self, g](bool delivered) {
        if (self)
            self->deliveryFinished(g, delivered);
    });
}

// Handles the answer to a post; `g` is the generation at the time of posting. The in-flight flag
// is released for stale answers too, otherwise no further notification could go out.
void ReminderService::deliveryFinished(std::uint64_t g, bool delivered)
{
    m_notificationDeliveryInFlight = false;
    if (!delivered) {
        // A refusal that is still current moves the reminder to the in-app notice through
        // refreshCurrent. For a stale one there is nothing on screen and nothing to undo.
        if (g == m_generation) {
            m_latestUsesSystemNotification = false;
            setPermissionHint(PermissionHint::notShown);
            refreshCurrent(now());
        }
        return;
    }
    // Withdrawn, held back or brought to the front while the server worked: take it away again.
    if (g == m_generation && m_suppressed.isEmpty() && m_store && !storeActivity(*m_store).busy() && !m_appActive)
        return;
    m_delivery.clear();
    // With the generation unchanged the reminder itself still stands, so it is marked for another
    // post. refreshCurrent then keeps it waiting while the store is busy, or turns it into the
    // in-app notice when the application is in front.
    if (g == m_generation) {
        m_notificationNeedsDelivery = true;
        refreshCurrent(now());
    }
}

void ReminderService::open()
{
    const Date current = now();
    if (!m_latest || !m_store || !allowed(current)) {
        clear();
        return;
    }
    // The refreshed copy is what gets opened, since clear resets m_latest before the decision is
    // handed on.
    const std::optional<ReminderDecision> decision = fresh(*m_latest, current);
    if (!decision) {
        clear();
        return;
    }
    // The reminder is not used up here: only the card goes, and m_latest stays for a refresh after
    // the store has finished.
    if (storeActivity(*m_store).busy()) {
        m_presenter.hide();
        return;
    }
    // Clearing and snoozing come before the callbacks, so code they run already finds the reminder
    // gone and the engine snoozed.
    clear();
    m_engine.snooze(current);
    // Missing time goes to onCapture when that is set. Every other case opens the window first and
    // then hands the decision to the store.
    if (decision->slot.kind.isMissing() && onCapture) {
        onCapture(*decision);
        return;
    }
    if (onOpenWindow)
        onOpenWindow();
    // Checked again because onOpenWindow runs outside code, after which the store may be gone.
    if (m_store)
        storeHandOffs(*m_store).openReminder(*decision, current);
}

void ReminderService::snooze(std::optional<Date> when)
{
    m_engine.snooze(when.value_or(now()));
    clear();
}

void ReminderService::pauseToday(std::optional<Date> when)
{
    // allowed compares the engine's pausedDay with the start of the current day, so the pause no
    // longer applies once the next day begins.
    m_engine.pauseToday(when.value_or(now()), calendar());
    clear();
}

// The shown reminder and the hint are cleared first because both belong to the old settings. The
// permission request comes last, as it reads the new settings back from the store.
void ReminderService::changeSettings(const std::function<void(ReminderSettings&)>& change)
{
    if (!m_store)
        return;
    clear();
    setPermissionHint(std::nullopt);
    ReminderSettings settings = storeReminders(*m_store).reminderSettings();
    change(settings);
    storeReminders(*m_store).setReminderSettings(settings);
    // Only the store's own operations save debounced; a settings change is written at once.
    storeSaving(*m_store).flushPersistence();
    requestNotificationPermissionIfNeeded();
}

void ReminderService::setEnabled(bool enabled)
{
    changeSettings([enabled](ReminderSettings& s) { s.enabled = enabled; });
}

void ReminderService::setDesktopCard(bool showsDesktopCard)
{
    changeSettings([showsDesktopCard](ReminderSettings& s) { s.showsDesktopCard = showsDesktopCard; });
}

void ReminderService::requestNotificationPermissionIfNeeded()
{
    if (!m_store)
        return;
    const ReminderSettings& settings = storeReminders(*m_store).reminderSettings();
    // Permission matters only for system notifications, which are used when reminders are on and
    // the desktop card is off.
    if (!settings.enabled || settings.showsDesktopCard)
        return;
    QPointer<ReminderService> self = this;
    QPointer<WorklogStore> store = m_store;
    m_delivery.requestPermission([self, store](bool allowed) {
        if (!self || !store)
            return;
        // The answer can arrive after another settings change, so they are read again; otherwise a
        // hint could appear for a channel no longer in use.
        const ReminderSettings& now = storeReminders(*store).reminderSettings();
        if (!now.enabled || now.showsDesktopCard)
            return;
        self->setPermissionHint(allowed ? std::nullopt : std::optional(PermissionHint::notificationsOff));
    });
}

void ReminderService::reviewPermissionHint()
{
    // Asks again only while a hint is showing; a positive answer then removes it, whichever hint
    // it was.
    if (m_permissionHint)
        requestNotificationPermissionIfNeeded();
}

// Reasons are kept as a set because they can overlap: if the computer sleeps while locked, waking
// removes only the sleep reason, and reminders stay held back until the unlock.
void ReminderService::setSuppressed(const QString& reason, bool blocked, std::optional<Date> when)
{
    if (blocked) {
        m_suppressed.insert(reason);
        ++m_generation;
        // The notification is removed just below, so it has to be posted anew when the reminder
        // returns.
        if (m_latestUsesSystemNotification)
            m_notificationNeedsDelivery = true;
        m_presenter.hide();
        m_delivery.clear();
        if (m_store)
            storeReminders(*m_store).setReminderNotice(std::nullopt);
        return;
    }
    m_suppressed.remove(reason);
    const Date at = when.value_or(now());
    // The grace period starts over with each release, so after several it runs from the last one.
    // Nothing is shown from here; a later tick or store change brings the reminder back.
    m_resumeAfter = at.addingSeconds(ReminderEngine::resumeGraceSeconds);
    m_engine.deferAfterResume(at);
}

std::optional<QString> ReminderService::permissionHint() const
{
    if (!m_permissionHint)
        return std::nullopt;
    switch (*m_permissionHint) {
    case PermissionHint::notificationsOff:
        return l10n(u"macOS-Mitteilungen sind ausgeschaltet. Hinweise innerhalb der App bleiben verfügbar.");
    case PermissionHint::notShown:
        return l10n(u"Die Erinnerung konnte nicht angezeigt werden. Hinweise sind weiterhin in der App verfügbar.");
    }
    return std::nullopt;
}

void ReminderService::setPermissionHint(std::optional<PermissionHint> hint)
{
    // Setting the same hint again emits nothing, so listeners hear only real changes.
    if (m_permissionHint == hint)
        return;
    m_permissionHint = hint;
    Q_EMIT permissionHintChanged();
}

void ReminderService::observeStore()
{
    if (!m_store)
        return;
    kavel::observeStore(*m_store, this, [this](WorklogStoreProperty property) {
        using P = WorklogStoreProperty;
        // Only these properties lead to a refresh; a change to any other returns before anything
        // is queued.
        switch (property) {
        case P::days: case P::reminderSettings: case P::busy: case P::workSchedules: case P::dayWorkOverrides:
        case P::workingWeekdays: case P::coreStartMinute: case P::coreEndMinute: case P::persistenceErrorMessage:
            break;
        default:
            return;
        }
        // Many changes in one turn (a restore, an undo) make one refresh after it.
        if (std::exchange(m_storeRefreshQueued, true))
            return;
        // Queued with this object as context, so the call is dropped if the service is destroyed
        // first. The flag is reset before followStore, so that store changes made during it can
        // queue another refresh.
        QMetaObject::invokeMethod(this, [this] {
            m_storeRefreshQueued = false;
            followStore(now());
        }, Qt::QueuedConnection);
    });
}

void ReminderService::observe(SystemEvents& events)
{
    // Builds a slot for each pair of reason and state. The returned function owns its copy of the
    // name, so it stays valid after this method has ended.
    const auto reason = [this](QString name, bool blocked) {
        return [this, name = std::move(name), blocked] { setSuppressed(name, blocked); };
    };
    connect(&events, &SystemEvents::willSleep, this, reason(sleepReason, true));
    connect(&events, &SystemEvents::wokeFromSleep, this, reason(sleepReason, false));
    connect(&events, &SystemEvents::sessionDeactivated, this, reason(sessionReason, true));
    connect(&events, &SystemEvents::sessionActivated, this, reason(sessionReason, false));
    connect(&events, &SystemEvents::screenLocked, this, reason(lockReason, true));
    connect(&events, &SystemEvents::screenUnlocked, this, reason(lockReason, false));
}

} // namespace kavel
