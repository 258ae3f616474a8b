#pragma once

#include <QAccessible>

class QAbstractButton;

namespace kavel {

// Marks a button as one of a row of tabs (or a sidebar's rows) that choose what is shown:
// assistive technology meets it as a page tab, selected while it stands for what is shown.
void setTabSelected(QAbstractButton* button, bool selected);

// Marks a button that switches something on and off by its look alone (a weekday of a plan):
// assistive technology meets it as a check box, checked while it is on. Pressing it stays the
// owner's to handle.
void setToggledOn(QAbstractButton* button, bool on);

// Marks a button as one choice of a row that picks one of a few (a segmented choice): assistive
// technology meets it as a radio button, checked while it is the one picked.
void setChoiceSelected(QAbstractButton* button, bool selected);

// Installs a factory of accessible interfaces the first time it is asked for; safe to call often.
void installAccessibleFactory(QAccessible::InterfaceFactory factory);

// Makes assistive technology meet the program's own controls as it meets a desktop's:
// - a button's press and toggle actions click it, so that they run what a click runs (Qt's own
//   toggle action flips the checked state and nothing else);
// - a combo box is named by its label and read by its current choice, and its actions open its list;
// - a text written into a single-line field is taken as typed; written into a spin box, it is read
//   at once (taken, or the value shown again); only what is typed in the box stays while typing
//   could still make it a value;
// - an in-window modal panel is a dialog, and a plain top-level widget a window or a dialog by its
//   window type.
// Safe to call often.
void installControlAccessibility();

} // namespace kavel
