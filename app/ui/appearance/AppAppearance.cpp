/*
 * Decides whether the application looks light or dark, from a stored mode, two switching times and
 * the system's own look. Each setter saves its value and runs refresh, which works out the look,
 * forces it on the managed application and signals a real change. In scheduled mode a timer
 * repeats that check every minute, and system events such as waking or a clock change both check
 * again and plan the timer anew. One shared instance, created on first use, wires this to the
 * Linux desktop.
 */
#include "ui/appearance/AppAppearance.h"

#include "ui/appearance/ApplicationAppearance.h"
#include "ui/appearance/LinuxSystemEvents.h"
#include "ui/appearance/PortalColorScheme.h"
#include "ui/appearance/SystemEvents.h"
#include "ui/appearance/TimerScheduler.h"
#include "ui/appearance/WidgetApplicationAppearance.h"
#include "foundation/l10n/Defaults.h"

#include <QApplication>
#include <QDBusConnection>
#include <QPointer>

#include <cmath>
#include <mutex>

namespace kavel {

namespace {

// Guards creation and replacement of the shared instance, not the use of the reference that
// shared() hands out.
std::mutex sharedMutex;
std::unique_ptr<AppAppearance> sharedInstance;

// A stored start minute: an integer from 0 to 1439, else the fallback.
std::int64_t storedMinute(const Defaults* defaults, const QString& key, std::int64_t fallback)
{
    if (!defaults)
        return fallback;
    const std::optional<qint64> minute = defaults->integerValue(key);
    return minute && *minute >= 0 && *minute < 1440 ? *minute : fallback;
}

} // namespace

// Empty clock and calendar functions are replaced by the system's. An empty systemIsDark is kept,
// and refresh then asks the managed application instead.
AppAppearance::AppAppearance(Defaults* defaults, std::function<Date()> now, std::function<Calendar()> calendar,
                             std::function<bool()> systemIsDark, bool managesApplication, Platform platform,
                             QObject* parent)
    : QObject(parent), m_defaults(defaults), m_now(now ? std::move(now) : std::function<Date()>(systemNow)),
      m_calendar(calendar ? std::move(calendar) : [] { return Calendar(QTimeZone::systemTimeZone()); }),
      m_systemIsDark(std::move(systemIsDark)), m_managesApplication(managesApplication),
      m_platform(std::move(platform))
{
    // Must come before the timers, because the scheduler made below is given this clock.
    if (!m_platform.wallClock)
        m_platform.wallClock = systemNow;
    if (!m_platform.timers) {
        // Held by this object; m_platform.timers only borrows it, just as it would a scheduler
        // passed in.
        m_ownTimers = std::make_unique<QtTimerScheduler>(m_platform.wallClock);
        m_platform.timers = m_ownTimers.get();
    }
    if (m_defaults) {
        // A stored text that is not a known mode gives dark, while a missing entry leaves the
        // member's initial value.
        if (const std::optional<QString> text = m_defaults->stringValue(modeKey))
            m_mode = appAppearanceModeFromText(*text).value_or(Mode::dark);
    }
    m_lightStartMinute = storedMinute(m_defaults, lightStartKey, defaultLightStartMinute);
    m_darkStartMinute = storedMinute(m_defaults, darkStartKey, defaultDarkStartMinute);

    // The mode and both start minutes have to be loaded by now, as refresh reads them.
    refresh();
    observeEnvironment();
    scheduleTimer();
}

AppAppearance::~AppAppearance()
{
    // The timer first: its action must never run on a half-destroyed instance.
    m_timer.reset();
}

AppAppearance& AppAppearance::shared()
{
    std::lock_guard lock(sharedMutex);
    if (!sharedInstance) {
        // Without a QApplication the pointer stays null: the look is still worked out and
        // signalled, but there is nothing to force it on.
        auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
        ApplicationAppearance* application = nullptr;
        if (app)
            application = new WidgetApplicationAppearance(new PortalColorScheme(QDBusConnection::sessionBus()));
        auto* events = new LinuxSystemEvents(QDBusConnection::systemBus());
        events->watchScreenSaver(QDBusConnection::sessionBus());
        sharedInstance = std::make_unique<AppAppearance>(
            &Defaults::standard(), systemNow, [] { return Calendar(QTimeZone::systemTimeZone()); }, nullptr, true,
            Platform{application, events, nullptr, systemNow});
        // The instance owns the platform objects it was given.
        if (application)
            application->setParent(sharedInstance.get());
        events->setParent(sharedInstance.get());
    }
    return *sharedInstance;
}

void AppAppearance::installShared(std::unique_ptr<AppAppearance> instance)
{
    std::lock_guard lock(sharedMutex);
    // Destroys the previous instance, so references obtained earlier from shared() end here. A
    // null pointer makes the next shared() call build a new one.
    sharedInstance = std::move(instance);
}

void AppAppearance::setMode(Mode mode)
{
    const bool changed = mode != m_mode;
    m_mode = mode;
    if (m_defaults)
        m_defaults->setString(modeKey, toText(mode));
    // Runs before modeChanged is emitted, so its listeners already see the matching look;
    // effectiveModeChanged therefore comes first.
    refresh();
    // Only scheduled mode keeps a timer, so a mode change has to start or stop it.
    scheduleTimer();
    if (changed)
        Q_EMIT modeChanged(mode);
}

void AppAppearance::setLightStartMinute(std::int64_t minute)
{
    const bool changed = minute != m_lightStartMinute;
    m_lightStartMinute = minute;
    if (m_defaults)
        m_defaults->setInteger(lightStartKey, minute);
    // The timer needs no new plan: it fires every minute whatever the start times are, and each
    // check reads the current values.
    refresh();
    if (changed)
        Q_EMIT lightStartMinuteChanged(minute);
}

void AppAppearance::setDarkStartMinute(std::int64_t minute)
{
    const bool changed = minute != m_darkStartMinute;
    m_darkStartMinute = minute;
    if (m_defaults)
        m_defaults->setInteger(darkStartKey, minute);
    refresh();
    if (changed)
        Q_EMIT darkStartMinuteChanged(minute);
}

std::optional<AppearanceLook> AppAppearance::colorScheme() const
{
    if (m_mode == Mode::system)
        return std::nullopt;
    // In scheduled mode this is the look worked out by the last refresh, not the schedule itself.
    return m_effectiveMode;
}

std::optional<Date> AppAppearance::nextTimerFire() const
{
    if (!m_timer)
        return std::nullopt;
    return m_timer->nextFireDate();
}

ApplicationAppearance* AppAppearance::managedApplication() const
{
    return m_managesApplication ? m_platform.application : nullptr;
}

bool AppAppearance::scheduledIsDark() const
{
    const std::int64_t current = m_calendar().minuteOfDay(m_now());
    const std::int64_t light = m_lightStartMinute;
    const std::int64_t dark = m_darkStartMinute;
    // Equal times leave no light period, so it is dark all day.
    if (light == dark)
        return true;
    // The start of each period is inclusive. With light at 420 and dark at 1140, minute 600 is
    // light and 1140 is already dark. With light at 1200 and dark at 300, minute 1300 is light and
    // 600 is dark.
    if (light < dark)
        return !(light <= current && current < dark);
    // The light period wraps past midnight.
    return dark <= current && current < light;
}

// Works out the look and applies it. It can be called at any time, since an unchanged result
// neither touches the windows nor emits a signal.
void AppAppearance::refresh()
{
    bool dark = true;
    switch (m_mode) {
    case Mode::scheduled: dark = scheduledIsDark(); break;
    case Mode::light: dark = false; break;
    case Mode::dark: dark = true; break;
    case Mode::system: break; // decided below, once the application follows the system again
    }

    ApplicationAppearance* application = managedApplication();
    const std::optional<AppearanceLook> target =
        m_mode == Mode::system ? std::nullopt
                               : std::optional<AppearanceLook>(dark ? AppearanceLook::dark : AppearanceLook::light);
    // Reassigning the look repaints every window; do it only on a real change.
    if (application && application->forcedLook() != target) {
        application->setForcedLook(target);
        application->resetWindowLooks();
    }

    // Has to follow the release of the forced look above; asked earlier, the application could
    // still report the look forced on it. With neither a function nor an application, the result
    // is light.
    if (m_mode == Mode::system) {
        if (m_systemIsDark)
            dark = m_systemIsDark();
        else
            dark = application && application->effectiveLookIsDark();
    }

    const AppearanceLook look = dark ? AppearanceLook::dark : AppearanceLook::light;
    if (look != m_effectiveMode) {
        m_effectiveMode = look;
        Q_EMIT effectiveModeChanged(look);
    }
}

// Meant to run once, from the constructor: a second call would connect everything twice.
void AppAppearance::observeEnvironment()
{
    if (ApplicationAppearance* application = managedApplication()) {
        // Queued: the change may be reported from inside our own setForcedLook.
        connect(application, &ApplicationAppearance::effectiveLookChanged, this, &AppAppearance::refresh,
                Qt::QueuedConnection);
    }
    if (SystemEvents* events = m_platform.events) {
        // The timer is rebuilt as well, because after a sleep or a clock change its planned time
        // may no longer fall on a whole minute.
        const auto replan = [this] {
            refresh();
            scheduleTimer();
        };
        connect(events, &SystemEvents::applicationActivated, this, replan);
        connect(events, &SystemEvents::timeZoneChanged, this, replan);
        connect(events, &SystemEvents::clockChanged, this, replan);
        connect(events, &SystemEvents::wokeFromSleep, this, replan);
    }
}

void AppAppearance::scheduleTimer()
{
    // Dropping the old timer first means that leaving scheduled mode stops the checks and that two
    // timers never run side by side.
    m_timer.reset();
    if (m_mode != Mode::scheduled)
        return;
    // The next whole minute of the wall clock, counted in seconds since 1970.
    const double t = m_platform.wallClock().unixSeconds();
    // At 125 seconds this gives 180. At exactly 120 it also gives 180, so the first fire lies
    // after the current time.
    const Date firstFire = Date::fromUnixSeconds((std::floor(t / 60.0) + 1.0) * 60.0);
    QPointer<AppAppearance> self(this);
    m_timer = m_platform.timers->schedule(firstFire, 60.0, [self] {
        if (self)
            self->refresh();
    });
}

} // namespace kavel
