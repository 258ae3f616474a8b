#pragma once

class QString;
class QWidget;

namespace kavel {

class PlainButton;

// The parts every notice, banner and card header is made of, so that they look alike: its close
// mark and its symbol. The caller names them, colours them and connects the close mark.

// The "xmark" at 11 points without a fill, with room for the focus ring around it.
PlainButton* noticeCloseButton(QWidget* parent);
// A symbol (with an optional text beside it) drawn as a plain button's but inert: neither
// clickable nor focusable.
PlainButton* noticeSymbol(const QString& symbol, const QString& text, QWidget* parent);

} // namespace kavel
