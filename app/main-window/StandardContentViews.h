#pragma once

#include "main-window/ContentViewServices.h"

namespace kavel {

// Gives the empty view factories of `services` the application's own views: the template strip,
// the open-slots panel and the statistics screen, each following the window's clock.
void addStandardViews(ContentViewServices& services);

} // namespace kavel
