#include "distribution/UpdateFeed.h"

#include "foundation/core/Json.h"

namespace kavel::UpdateFeed {

namespace {
// A decimal integer text without sign, space or excess; none otherwise.
std::optional<std::int64_t> buildNumber(const QString& text)
{
    if (text.isEmpty() || text.size() > 18)
        return std::nullopt;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    return text.toLongLong();
}
} // namespace

std::optional<std::vector<UpdateRelease>> parse(const QByteArray& body)
{
    try {
        const QJsonObject root = json::asObject(json::parse(body), "feed");
        std::vector<UpdateRelease> releases;
        for (const QJsonValue& entry : json::requireArray(root, QLatin1StringView("releases"))) {
            const QJsonObject release = json::asObject(entry, "release");
            const QString version = json::requireString(release, QLatin1StringView("version"));
            const QString build = json::requireString(release, QLatin1StringView("build"));
            const QString notes = json::requireString(release, QLatin1StringView("notes"));
            const QJsonObject package = json::requireObject(release, QLatin1StringView("package"));
            const QUrl url(json::requireString(package, QLatin1StringView("url")), QUrl::StrictMode);
            const std::int64_t size = json::requireInteger(package, QLatin1StringView("size"));
            const QByteArray signature = QByteArray::fromBase64(
                json::requireString(package, QLatin1StringView("ed25519")).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
            if (!url.isValid() || url.isRelative() || size <= 0 || signature.size() != 64)
                return std::nullopt;
            const auto number = buildNumber(build);
            if (!number)
                continue;
            releases.push_back({version, *number, notes, {url, size, signature}});
        }
        return releases;
    } catch (const json::JsonFormatError&) {
        return std::nullopt;
    }
}

std::optional<UpdateRelease> offer(const std::vector<UpdateRelease>& releases, const QString& currentBuild)
{
    const std::int64_t current = buildNumber(currentBuild).value_or(0);
    const UpdateRelease* best = nullptr;
    for (const UpdateRelease& release : releases) {
        if (!best || release.build > best->build)
            best = &release;
    }
    if (!best || best->build <= current)
        return std::nullopt;
    return *best;
}

} // namespace kavel::UpdateFeed
