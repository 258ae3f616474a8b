#pragma once

class QAbstractButton;
class QKeyEvent;

namespace kavel {

// Return or Enter on a focused button clicks it, as in a desktop dialog (Space already does);
// true when the key was taken.
bool clickOnReturn(QAbstractButton& button, const QKeyEvent& event);

} // namespace kavel
