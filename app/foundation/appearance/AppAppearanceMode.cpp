#include "foundation/appearance/AppAppearanceMode.h"

#include "foundation/l10n/AppLocalization.h"

namespace kavel {

QString toText(AppAppearanceMode mode)
{
    switch (mode) {
    case AppAppearanceMode::light: return QStringLiteral("light");
    case AppAppearanceMode::dark: return QStringLiteral("dark");
    case AppAppearanceMode::system: return QStringLiteral("system");
    case AppAppearanceMode::scheduled: return QStringLiteral("scheduled");
    }
    return {};
}

std::optional<AppAppearanceMode> appAppearanceModeFromText(QStringView text)
{
    for (AppAppearanceMode m : allAppAppearanceModes) {
        if (text == toText(m))
            return m;
    }
    return std::nullopt;
}

QString title(AppAppearanceMode mode)
{
    switch (mode) {
    case AppAppearanceMode::light: return l10n(u"Light");
    case AppAppearanceMode::dark: return l10n(u"Dark");
    case AppAppearanceMode::system: return l10n(u"Automatic (system)");
    case AppAppearanceMode::scheduled: return l10n(u"Scheduled");
    }
    return {};
}

} // namespace kavel
