#pragma once

#include <QString>

#include <cstddef>

namespace kavel {

// What a timeline says of the blocks of a day it does not draw (WorklogBounds::shownBlocks), in
// the interface language: "1 weiterer Eintrag nicht angezeigt", "%@ weitere Einträge nicht
// angezeigt"; empty for none.
QString hiddenBlocksText(std::size_t hidden);

} // namespace kavel
