#pragma once

#include <QString>

#include <optional>

class QPalette;
class QWidget;

namespace kavel {

// The two looks the application draws in. Every palette token has one value per look.
enum class AppearanceLook { light, dark };

QString toText(AppearanceLook look);
std::optional<AppearanceLook> appearanceLookFromText(QStringView text);

// The look a Qt palette stands for: dark when its window colour is dark. Our own palettes always
// match one of the two; a foreign palette takes the look that its background is closest to.
AppearanceLook lookOf(const QPalette& palette);
// The look in force for a widget: the one of the palette it draws with.
AppearanceLook lookOf(const QWidget& widget);

} // namespace kavel
