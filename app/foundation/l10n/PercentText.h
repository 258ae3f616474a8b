#pragma once

#include "foundation/l10n/AppLanguage.h"

#include <QString>

namespace kavel {

// A percentage as the language writes it, with `decimals` digits after its own decimal sign:
// English and Polish put the sign right after the number ("29%"), German and French a
// no-break space before it ("29 %"). `percent` is the hundredth part already (29 for 29 %).
QString percentText(double percent, int decimals, AppLanguage language);

} // namespace kavel
