#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <optional>
#include <vector>

namespace kavel {

// One release the update feed offers, with the package the user may install.
struct UpdateRelease {
    struct Package {
        QUrl url;
        std::int64_t size = 0; // bytes, as declared; the download takes no more
        QByteArray signature;  // Ed25519 over the whole file
        friend bool operator==(const Package&, const Package&) = default;
    };
    QString version;
    std::int64_t build = 0;
    QString notes; // Markdown, from the network: drawn without HTML or resources
    Package package;
    friend bool operator==(const UpdateRelease&, const UpdateRelease&) = default;
};

// The feed's body, read strictly:
// {"releases":[{"version":"0.2.0","build":"2","notes":"…","package":{"url":"https://…",
//  "size":123,"ed25519":"<base64>"}}]}
// A missing member or a wrong type fails the whole feed; a build that is no integer skips its
// release.
namespace UpdateFeed {
std::optional<std::vector<UpdateRelease>> parse(const QByteArray& body);
// The release with the largest build, when it is greater than `currentBuild` (an integer text;
// anything else counts as 0).
std::optional<UpdateRelease> offer(const std::vector<UpdateRelease>& releases, const QString& currentBuild);
} // namespace UpdateFeed

} // namespace kavel
