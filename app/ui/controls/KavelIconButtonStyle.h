#pragma once

#include "ui/appearance/AppearanceLook.h"
#include "ui/controls/ButtonBody.h"

namespace kavel {

// The look of small icon-only buttons, with a hover highlight. It adds no padding and no size:
// the caller gives the button its frame.
struct KavelIconButtonStyle {
    bool isEnabled = true;
    bool hovered = false;

    ButtonBody makeBody(bool pressed, AppearanceLook look) const;

    friend bool operator==(const KavelIconButtonStyle&, const KavelIconButtonStyle&) = default;
};

} // namespace kavel
