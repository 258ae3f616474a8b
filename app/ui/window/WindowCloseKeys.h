#pragma once

class QWidget;

namespace kavel {

// A secondary window (Settings, the roadmap, About, the update notice) closes with the desktop's
// close keys (Ctrl+W) and with Escape, once no control of the window has taken Escape for
// itself (an open list, a recording shortcut field).
void closeWithKeys(QWidget& window);

} // namespace kavel
