#pragma once

#include "ui/appearance/ApplicationAppearance.h"

namespace kavel {

class SystemColorScheme;

// The running QApplication as the appearance drives it: the Fusion style, and our palette of the
// forced look or, without one, of the desktop's preference.
class WidgetApplicationAppearance final : public ApplicationAppearance {
    Q_OBJECT
public:
    // Takes ownership of `system` (may be null: the desktop then counts as light).
    explicit WidgetApplicationAppearance(SystemColorScheme* system, QObject* parent = nullptr);

    std::optional<AppearanceLook> forcedLook() const override { return m_forced; }
    void setForcedLook(std::optional<AppearanceLook> look) override;
    void resetWindowLooks() override;
    bool effectiveLookIsDark() const override;

private:
    void applyPalette();

    SystemColorScheme* m_system = nullptr;
    std::optional<AppearanceLook> m_forced;
    std::optional<AppearanceLook> m_applied;
};

} // namespace kavel
