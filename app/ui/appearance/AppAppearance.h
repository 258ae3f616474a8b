#pragma once

#include "foundation/core/Calendar.h"
#include "foundation/core/Date.h"
#include "foundation/appearance/AppAppearanceMode.h"
#include "ui/appearance/AppearanceLook.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace kavel {

class ApplicationAppearance;
class Defaults;
class RepeatingTimer;
class SystemEvents;
class TimerScheduler;

// The parts of the desktop the instance talks to. Each may be null: no application object
// (the look is computed, not applied), no session events, and the real QTimer scheduler.
struct AppAppearancePlatform {
    ApplicationAppearance* application = nullptr;
    SystemEvents* events = nullptr;
    TimerScheduler* timers = nullptr;
    // The wall clock the minute timer is planned on (not `now`, which only the schedule reads).
    std::function<Date()> wallClock;
};

// Decides whether the application shows its light or its dark look and applies that choice.
// The mode and the two switch minutes of the scheduled mode live in the defaults.
class AppAppearance final : public QObject {
    Q_OBJECT
public:
    using Mode = AppAppearanceMode;

    static inline const QString modeKey = QStringLiteral("KavelWorklog.appearance.v1");
    static inline const QString lightStartKey = QStringLiteral("KavelWorklog.appearance.lightStart.v1");
    static inline const QString darkStartKey = QStringLiteral("KavelWorklog.appearance.darkStart.v1");
    static constexpr std::int64_t defaultLightStartMinute = 420; // 07:00
    static constexpr std::int64_t defaultDarkStartMinute = 1140; // 19:00

    using Platform = AppAppearancePlatform;

    // `defaults` may be null: nothing is read or written. Without `systemIsDark` the system mode
    // asks the application object. An instance that does not manage the application behaves as
    // one without an application object.
    AppAppearance(Defaults* defaults, std::function<Date()> now, std::function<Calendar()> calendar,
                  std::function<bool()> systemIsDark, bool managesApplication, Platform platform = {},
                  QObject* parent = nullptr);
    ~AppAppearance() override;

    // The process-wide instance. Unless the start-up installed one, the first use creates it with
    // the standard defaults, the system clock and zone, and the running application.
    static AppAppearance& shared();
    static void installShared(std::unique_ptr<AppAppearance> instance);

    Mode mode() const { return m_mode; }
    // Stores, applies and re-plans the minute timer on every write, also of the same mode.
    void setMode(Mode mode);
    std::int64_t lightStartMinute() const { return m_lightStartMinute; }
    std::int64_t darkStartMinute() const { return m_darkStartMinute; }
    // Stored as given; the running timer keeps its rhythm.
    void setLightStartMinute(std::int64_t minute);
    void setDarkStartMinute(std::int64_t minute);

    // The look in force, light or dark; also in the system mode.
    AppearanceLook effectiveMode() const { return m_effectiveMode; }
    // The look a window should ask for: none in the system mode (it follows the system).
    // Changes with modeChanged and effectiveModeChanged.
    std::optional<AppearanceLook> colorScheme() const;

    bool managesApplication() const { return m_managesApplication; }
    // Whether the minute timer of the scheduled mode is planned, and when it fires next.
    bool hasTimer() const { return m_timer != nullptr; }
    std::optional<Date> nextTimerFire() const;

    // Recomputes the look and applies it.
    void refresh();

Q_SIGNALS:
    void modeChanged(kavel::AppAppearanceMode mode);
    void lightStartMinuteChanged(qint64 minute);
    void darkStartMinuteChanged(qint64 minute);
    void effectiveModeChanged(kavel::AppearanceLook look);

private:
    void observeEnvironment();
    void scheduleTimer();
    bool scheduledIsDark() const;
    ApplicationAppearance* managedApplication() const;

    Defaults* m_defaults = nullptr;
    std::function<Date()> m_now;
    std::function<Calendar()> m_calendar;
    std::function<bool()> m_systemIsDark;
    bool m_managesApplication = false;
    Platform m_platform;
    std::unique_ptr<TimerScheduler> m_ownTimers;
    std::unique_ptr<RepeatingTimer> m_timer;
    AppearanceLook m_effectiveMode = AppearanceLook::dark;
    Mode m_mode = Mode::dark;
    std::int64_t m_lightStartMinute = defaultLightStartMinute;
    std::int64_t m_darkStartMinute = defaultDarkStartMinute;
};

} // namespace kavel
