#pragma once

class QWidget;

namespace kavel {

// A secondary window (Settings, the roadmap, About, the update notice) or a sheet (a dialog over a
// window: the statistics export, a saved report, the AI windows) takes the keyboard focus when it
// opens, unless it is shown without activation, and closes with the desktop's close keys (Ctrl+W)
// and with Escape, once no control of the window has taken Escape for itself (an open list, a
// recording shortcut field). Closing goes through the window's close, so that a sheet that asks
// before it goes still asks.
void closeWithKeys(QWidget& window);

} // namespace kavel
