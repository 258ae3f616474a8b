#pragma once

#include <QPointer>

#include <functional>

class QDialog;
class QWidget;

namespace kavel {

class WorklogStore;

// The AI entry window's sheet over a window (the main window's content, the quick-capture panel):
// made while the store presents the entry assistant there, taken away when it no longer does;
// the sheet's own close ends the presentation.
namespace AIEntrySheet {

using Factory = std::function<QWidget*(WorklogStore& store, QWidget* parent)>;

// Brings `sheet` in line with `shown`: opens a new window-modal sheet over `parent` holding the
// factory's view (an empty sheet without one), or hides and deletes the open one.
void follow(QPointer<QDialog>& sheet, bool shown, QWidget* parent, WorklogStore& store, const Factory& factory);

} // namespace AIEntrySheet

} // namespace kavel
