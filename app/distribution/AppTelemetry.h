#pragma once

#include "distribution/AppTelemetryEvent.h"
#include "foundation/core/Date.h"

#include <QObject>
#include <QPointer>
#include <QUrl>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

namespace kavel {

class Defaults;
class EphemeralNetwork;
class NetworkReply;

struct AppTelemetryEnvironment {
    std::function<Date()> now;
    // The whole time a request may take.
    std::chrono::milliseconds deadline{15000};
};

// The usage-statistics sender: makes "install", "launch" and "usage" events, keeps them in a
// queue of at most 200 that outlives the process, and posts them one at a time while the user
// allows it. Statistics stay off until the user turns them on: no stored choice means off.
class AppTelemetry final : public QObject {
    Q_OBJECT
public:
    static inline const QString consentKey = QStringLiteral("telemetry.consent.v1");
    static inline const QString installationIDKey = QStringLiteral("telemetry.installationID");
    static inline const QString queueKey = QStringLiteral("telemetry.queue.v1");
    static inline const QString installAcknowledgedKey = QStringLiteral("telemetry.installAcknowledged.v1");
    static constexpr std::size_t queueLimit = 200;

    using Environment = AppTelemetryEnvironment;

    // The one installation identifier of both senders (these statistics and the update check's
    // counters): the valid one stored under installationIDKey, else a new one, stored at once in
    // its canonical text. Without defaults a new one each time.
    static QUuid storedInstallationID(Defaults* defaults);

    AppTelemetry(Defaults* defaults, std::optional<QUrl> endpoint, QString version, QString build, bool sendRequests,
                 Environment environment = {}, QObject* parent = nullptr);
    ~AppTelemetry() override;

    bool available() const { return m_endpoint.has_value(); }
    bool enabled() const { return m_enabled; }
    const std::optional<QUuid>& installationID() const { return m_installationID; }
    const std::vector<AppTelemetryEvent>& queue() const { return m_queue; }
    const QUuid& sessionID() const { return m_sessionID; }
    bool isSending() const { return m_sending; }

    void setConsent(bool consent);
    void beginSession();
    void tick(double elapsed, bool foreground, Date now);
    void finishSession();

Q_SIGNALS:
    void enabledChanged();
    void installationIDChanged();
    void queueChanged();
    // A request's answer has been handled (tests wait for it).
    void answered(bool accepted);

private:
    void enqueue(const QString& name, std::int64_t seconds);
    void flush();
    void persist();
    void setEnabled(bool enabled);
    void handleAnswer(NetworkReply* reply, const AppTelemetryEvent& sent);

    Defaults* m_defaults;
    std::optional<QUrl> m_endpoint;
    QUuid m_sessionID;
    QString m_version;
    QString m_build;
    bool m_enabled = false;
    std::optional<QUuid> m_installationID;
    std::vector<AppTelemetryEvent> m_queue;
    bool m_started = false;
    std::int64_t m_activeSeconds = 0;
    bool m_sending = false;
    QPointer<NetworkReply> m_request;
    Date m_nextAttempt = Date::distantPast();
    bool m_sendRequests;
    Environment m_environment;
    EphemeralNetwork* m_network;
};

} // namespace kavel
