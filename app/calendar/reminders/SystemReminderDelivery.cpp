/*
 * Posts the reminder notification, remembers the id it was given, and turns the user's answers
 * into callbacks. deliver() hands over the held id so that a new reminder replaces the previous
 * one, clear() closes and forgets it, and answer() accepts reminder answers for the held id only.
 * Callbacks that are not set are skipped.
 */
#include "calendar/reminders/SystemReminderDelivery.h"

#include "calendar/notifications/NotificationCenter.h"
#include "foundation/l10n/AppLocalization.h"

#include <QPointer>

namespace kavel {

SystemReminderDelivery::SystemReminderDelivery(NotificationCenter& center, QObject* parent)
    : QObject(parent), m_center(center)
{
    connect(&m_center, &NotificationCenter::answered, this, &SystemReminderDelivery::answer);
    connect(&m_center, &NotificationCenter::activationTokenArrived, this, [this](quint32, const QString& token) {
        if (onActivationToken)
            onActivationToken(token);
    });
}

void SystemReminderDelivery::requestPermission(std::function<void(bool allowed)> answer)
{
    m_center.requestPermission(std::move(answer));
}

void SystemReminderDelivery::deliver(std::function<void(bool delivered)> done)
{
    NotificationRequest request;
    request.category = NotificationCategory::reminder;
    request.title = l10n(u"Ein kurzer Rückblick?");
    request.body = l10n(u"In deinem Arbeitstag ist noch etwas offen.");
    request.actions = {{QStringLiteral("default"), l10n(u"Öffnen")},
                       {QStringLiteral("snooze"), l10n(u"15 Minuten später")}};
    request.replacesId = m_heldId;
    // The reply may come after this object is gone, so the id is kept only while `self` lives;
    // `done` is called either way. A failed post leaves the earlier id held.
    m_center.post(request, [self = QPointer(this), done = std::move(done)](std::optional<quint32> id) {
        if (self && id)
            self->m_heldId = *id;
        if (done)
            done(id.has_value());
    });
}

void SystemReminderDelivery::clear()
{
    // The id is reset before close() runs, so an answer arriving during the call no longer
    // matches.
    m_center.close(std::exchange(m_heldId, 0));
}

void SystemReminderDelivery::answer(quint32 id, const QString& answeredCategory, const QString& action)
{
    // Checked before the id, because m_heldId covers reminders only.
    if (answeredCategory == NotificationCategory::meetingStart) {
        if (onOpenMainWindow)
            onOpenMainWindow();
        return;
    }
    if (answeredCategory != NotificationCategory::reminder || id != m_heldId)
        return;
    // The keys are those deliver() gives its actions; other keys are ignored.
    if (action == u"snooze") {
        if (onSnooze)
            onSnooze();
    } else if (action == u"default") {
        // A click on a notification brings its application forward, whatever the reminder then
        // opens: the main window comes up from the taskbar, as from the tray, before the
        // reminder's own window or panel.
        if (onOpenMainWindow)
            onOpenMainWindow();
        if (onOpen)
            onOpen();
    }
}

} // namespace kavel
