#pragma once

#include "domain/references/ReferenceColorToken.h"

#include <QColor>
#include <QString>

namespace kavel {

// The name of a reference colour in the current interface language.
QString label(ReferenceColorToken token);
// The colour every view showing a coloured reference draws with, each at an opacity of its own;
// the same in both looks.
QColor baseColor(ReferenceColorToken token);

} // namespace kavel
