#pragma once

#include <QString>

#include <functional>

class QLabel;
class QUrl;
class QWidget;

namespace kavel {

using LinkOpener = std::function<void(const QUrl&)>;

// "/privacy.html" over https on the maker's web host.
QUrl privacyPolicyUrl(const QString& host);

// The link "Privacy policy" (shown as written) to that page, opened with `opener` (empty: the
// system's handler for web addresses). Without a host it is greyed and opens nothing.
QLabel* privacyPolicyLink(QWidget* parent, const QString& host, LinkOpener opener, double size);

} // namespace kavel
