#include "ui/appearance/AppAppearanceModifier.h"

#include "ui/appearance/AppAppearance.h"
#include "ui/palette/Palette.h"

#include <QPointer>
#include <QWidget>

namespace kavel {

namespace {

void applyScheme(QWidget& content, const AppAppearance& appearance)
{
    const std::optional<AppearanceLook> scheme = appearance.colorScheme();
    content.setPalette(scheme ? Palette::qtPalette(*scheme) : QPalette());
}

} // namespace

void AppAppearanceModifier::apply(QWidget& content, AppAppearance& appearance)
{
    applyScheme(content, appearance);
    QPointer<QWidget> target(&content);
    const auto update = [target, &appearance] {
        if (target)
            applyScheme(*target, appearance);
    };
    // The content is the context: the connections end with it.
    QObject::connect(&appearance, &AppAppearance::modeChanged, &content, update);
    QObject::connect(&appearance, &AppAppearance::effectiveModeChanged, &content, update);
}

void appAppearance(QWidget& content)
{
    AppAppearanceModifier::apply(content, AppAppearance::shared());
}

} // namespace kavel
