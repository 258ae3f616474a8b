#pragma once

#include "ui/appearance/AppearanceLook.h"
#include "ui/controls/ButtonBody.h"

namespace kavel {

// The text button look of the whole application, plain or prominent (the accent variant).
struct KavelButtonStyle {
    bool isEnabled = true;
    bool hovered = false;
    bool prominent = false;

    ButtonBody makeBody(bool pressed, AppearanceLook look) const;

    friend bool operator==(const KavelButtonStyle&, const KavelButtonStyle&) = default;
};

} // namespace kavel
