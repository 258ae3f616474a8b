#pragma once

#include <QUrl>

#include <functional>

namespace kavel {

// Opens a file in the application the desktop associates with it. The answer comes later
// (true when the opener ran and succeeded), on the GUI thread.
using DefaultAppOpener = std::function<void(const QUrl& url, std::function<void(bool opened)> done)>;

// Runs xdg-open and answers from its exit status: unlike QDesktopServices::openUrl, which answers
// true as soon as a helper has started, a file no application takes is reported.
void openWithXdgOpen(const QUrl& url, std::function<void(bool opened)> done);

} // namespace kavel
