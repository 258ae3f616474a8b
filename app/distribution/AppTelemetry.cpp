#include "distribution/AppTelemetry.h"

#include "foundation/network/EphemeralNetwork.h"
#include "foundation/l10n/Defaults.h"

#include <QDateTime>

#include <algorithm>

namespace kavel {

QUuid AppTelemetry::storedInstallationID(Defaults* defaults)
{
    const std::optional<QString> text = defaults ? defaults->stringValue(installationIDKey) : std::nullopt;
    const std::optional<QUuid> stored = text ? parseUuid(*text) : std::nullopt;
    const QUuid id = stored ? *stored : QUuid::createUuid();
    if (defaults)
        defaults->setString(installationIDKey, uuidText(id));
    return id;
}

AppTelemetry::AppTelemetry(Defaults* defaults, std::optional<QUrl> endpoint, QString version, QString build,
                           bool sendRequests, Environment environment, QObject* parent)
    : QObject(parent), m_defaults(defaults), m_endpoint(std::move(endpoint)), m_sessionID(QUuid::createUuid()),
      m_version(std::move(version)), m_build(std::move(build)), m_sendRequests(sendRequests),
      m_environment(std::move(environment)), m_network(new EphemeralNetwork(this))
{
    if (!m_environment.now)
        m_environment.now = [] { return Date::fromDateTime(QDateTime::currentDateTimeUtc()); };
    // Off unless the user turned statistics on: a first start sends nothing unasked.
    m_enabled = m_endpoint && m_defaults && m_defaults->boolValue(consentKey) == true;
    if (m_defaults) {
        if (const auto text = m_defaults->stringValue(installationIDKey))
            m_installationID = parseUuid(*text);
    }
    if (m_enabled) {
        if (const auto data = m_defaults->dataValue(queueKey)) {
            if (auto stored = AppTelemetryEvent::decodeQueue(*data)) {
                if (stored->size() > queueLimit)
                    stored->resize(queueLimit);
                m_queue = std::move(*stored);
            }
        }
    }
}

AppTelemetry::~AppTelemetry()
{
    if (m_request)
        m_request->abort();
}

void AppTelemetry::setEnabled(bool enabled)
{
    if (std::exchange(m_enabled, enabled) != enabled)
        Q_EMIT enabledChanged();
}

void AppTelemetry::setConsent(bool consent)
{
    setEnabled(consent && available());
    if (m_defaults)
        m_defaults->setBool(consentKey, m_enabled);
    if (m_enabled)
        return;
    if (m_request) {
        NetworkReply* request = m_request;
        m_request = nullptr;
        request->abort();
    }
    const bool hadEvents = !m_queue.empty();
    m_queue.clear();
    m_activeSeconds = 0;
    m_started = false;
    if (m_defaults)
        m_defaults->remove(queueKey);
    if (hadEvents)
        Q_EMIT queueChanged();
}

void AppTelemetry::beginSession()
{
    if (!m_enabled || m_started)
        return;
    m_started = true;
    if (!m_installationID) {
        // The update check's counters may have made it since this object read the defaults.
        m_installationID = storedInstallationID(m_defaults);
        Q_EMIT installationIDChanged();
    }
    const bool acknowledged = m_defaults && m_defaults->boolValue(installAcknowledgedKey) == true;
    const bool installQueued = std::any_of(m_queue.begin(), m_queue.end(),
                                           [](const AppTelemetryEvent& e) { return e.event == u"install"; });
    if (!acknowledged && !installQueued)
        enqueue(QStringLiteral("install"), 0);
    enqueue(QStringLiteral("launch"), 0);
    flush();
}

void AppTelemetry::tick(double elapsed, bool foreground, Date now)
{
    if (!m_enabled || !m_started)
        return;
    if (foreground && elapsed > 0 && elapsed <= 30)
        m_activeSeconds += std::int64_t(elapsed);
    if (m_activeSeconds >= 60) {
        enqueue(QStringLiteral("usage"), m_activeSeconds);
        m_activeSeconds = 0;
    }
    if (now >= m_nextAttempt)
        flush();
}

void AppTelemetry::finishSession()
{
    if (!m_enabled || !m_started)
        return;
    if (m_activeSeconds > 0) {
        enqueue(QStringLiteral("usage"), m_activeSeconds);
        m_activeSeconds = 0;
    }
    flush();
}

void AppTelemetry::enqueue(const QString& name, std::int64_t seconds)
{
    if (!m_enabled || !m_installationID)
        return;
    if (m_queue.size() >= queueLimit) {
        const auto usage = std::find_if(m_queue.begin(), m_queue.end(),
                                        [](const AppTelemetryEvent& e) { return e.event == u"usage"; });
        if (usage != m_queue.end())
            m_queue.erase(usage);
    }
    if (m_queue.size() > queueLimit - 1)
        return;
    m_queue.push_back(AppTelemetryEvent{1, QUuid::createUuid(), *m_installationID, m_sessionID, name, m_version, m_build,
                                        std::clamp<std::int64_t>(seconds, 0, 900)});
    persist();
    Q_EMIT queueChanged();
}

void AppTelemetry::flush()
{
    if (!m_sendRequests || !m_enabled || m_sending || !m_endpoint || m_queue.empty())
        return;
    const AppTelemetryEvent sent = m_queue.front();
    NetworkRequest request;
    request.method = NetworkRequest::Method::post;
    request.url = *m_endpoint;
    request.body = sent.encoded();
    request.headers = {{"Content-Type", "application/json"}, {"User-Agent", "KavelWorklog/" + m_version.toUtf8()}};
    m_sending = true;
    NetworkReply* reply = m_network->send(request);
    EphemeralNetwork::abortAfter(reply, m_environment.deadline);
    m_request = reply;
    connect(reply, &NetworkReply::finished, this, [this, reply, sent] { handleAnswer(reply, sent); });
}

void AppTelemetry::handleAnswer(NetworkReply* reply, const AppTelemetryEvent& sent)
{
    reply->deleteLater();
    m_sending = false;
    if (m_request == reply)
        m_request = nullptr;
    if (!m_enabled)
        return;
    const bool accepted = reply->error() == NetworkError::none && reply->status() == 202;
    if (accepted) {
        if (sent.event == u"install" && m_defaults)
            m_defaults->setBool(installAcknowledgedKey, true);
        std::erase_if(m_queue, [&](const AppTelemetryEvent& e) { return e.eventID == sent.eventID; });
        persist();
        m_nextAttempt = Date::distantPast();
        Q_EMIT queueChanged();
    } else {
        m_nextAttempt = m_environment.now().addingSeconds(60);
    }
    Q_EMIT answered(accepted);
}

void AppTelemetry::persist()
{
    if (m_defaults)
        m_defaults->setData(queueKey, AppTelemetryEvent::encodeQueue(m_queue));
}

} // namespace kavel
