#pragma once

namespace kavel {

// Combo boxes and spin boxes inside a scrolling page take the wheel only while they have the
// keyboard focus; otherwise a wheel turned over them scrolls the page, so a page scrolled past
// them never changes a choice under the pointer; nor does the wheel give them the focus there.
// Installed once for the whole application; a second call does nothing.
void scrollPagesPastUnfocusedFields();

} // namespace kavel
