#pragma once

class QWidget;

namespace kavel {

// Takes a widget out of view and out of name lookups at once and deletes it once control is back
// in the event loop: a button may be removed by its own click.
void retire(QWidget* widget);

} // namespace kavel
