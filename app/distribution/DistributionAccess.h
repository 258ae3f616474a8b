#pragma once

#include "foundation/core/Date.h"

#include <QObject>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace kavel {

class AppTelemetry;
class Defaults;

// The owner of the one usage-statistics sender: begins its session at creation and ticks it
// every 15 seconds with the time since the last tick and whether the program is in front.
class DistributionAccess final : public QObject {
    Q_OBJECT
public:
    struct Environment {
        std::function<Date()> now;
        // Whether the program is the active application; the GUI application's state by default.
        std::function<bool()> isActive;
    };

    // The build's endpoint when it has the statistics form (https, "/api.php", "action=app-event");
    // none otherwise, which leaves statistics unavailable.
    static std::optional<QUrl> endpointFromBuild(const QString& configured);

    DistributionAccess(std::unique_ptr<AppTelemetry> telemetry, Environment environment = {}, QObject* parent = nullptr);
    ~DistributionAccess() override;

    // The sender for this build's settings, the standard defaults and the program's version.
    static std::unique_ptr<AppTelemetry> makeTelemetry(Defaults& defaults);

    AppTelemetry& telemetry() const { return *m_telemetry; }
    bool noticePresented() const { return m_noticePresented; }
    void setNoticePresented(bool presented);
    void setPreviousTick(Date when) { m_previousTick = when; }
    // The access's clock.
    Date now() const { return m_environment.now(); }
    void tick();

Q_SIGNALS:
    void noticePresentedChanged();

private:
    std::unique_ptr<AppTelemetry> m_telemetry;
    Environment m_environment;
    bool m_noticePresented = false;
    QTimer m_timer;
    Date m_previousTick;
};

} // namespace kavel
