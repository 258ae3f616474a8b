#include "ui/controls/SystemFont.h"

#include <QGuiApplication>

#include <algorithm>
#include <cmath>

namespace kavel {

QFont systemFont(double size, QFont::Weight weight)
{
    QFont font = QGuiApplication::font();
    font.setPixelSize(std::clamp(int(std::lround(std::isfinite(size) ? size : 13.0)), 1, 512));
    font.setWeight(weight);
    return font;
}

QFont monospacedFont(double size, QFont::Weight weight)
{
    QFont font = systemFont(size, weight);
    font.setFamily(QStringLiteral("monospace"));
    font.setStyleHint(QFont::Monospace);
    return font;
}

} // namespace kavel
