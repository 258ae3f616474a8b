#include "ui/appearance/AppearanceLook.h"

#include <QPalette>
#include <QWidget>

namespace kavel {

QString toText(AppearanceLook look)
{
    return look == AppearanceLook::dark ? QStringLiteral("dark") : QStringLiteral("light");
}

std::optional<AppearanceLook> appearanceLookFromText(QStringView text)
{
    if (text == u"light")
        return AppearanceLook::light;
    if (text == u"dark")
        return AppearanceLook::dark;
    return std::nullopt;
}

AppearanceLook lookOf(const QPalette& palette)
{
    return palette.color(QPalette::Active, QPalette::Window).lightnessF() < 0.5 ? AppearanceLook::dark
                                                                               : AppearanceLook::light;
}

AppearanceLook lookOf(const QWidget& widget)
{
    return lookOf(widget.palette());
}

} // namespace kavel
