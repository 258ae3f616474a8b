#include "ui/appearance/WidgetApplicationAppearance.h"

#include "ui/appearance/SystemColorScheme.h"
#include "ui/palette/Palette.h"

#include <QApplication>
#include <QStyleFactory>
#include <QWidget>

namespace kavel {

WidgetApplicationAppearance::WidgetApplicationAppearance(SystemColorScheme* system, QObject* parent)
    : ApplicationAppearance(parent), m_system(system)
{
    if (m_system) {
        m_system->setParent(this);
        connect(m_system, &SystemColorScheme::changed, this, [this] {
            if (!m_forced)
                applyPalette();
        });
    }
    // Fusion draws every standard control from the palette alone, so our tokens decide the look.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    applyPalette();
}

void WidgetApplicationAppearance::setForcedLook(std::optional<AppearanceLook> look)
{
    m_forced = look;
    applyPalette();
}

void WidgetApplicationAppearance::resetWindowLooks()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    // A palette without set roles makes a window inherit the application's again.
    for (QWidget* window : QApplication::topLevelWidgets())
        window->setPalette(QPalette());
}

bool WidgetApplicationAppearance::effectiveLookIsDark() const
{
    if (m_forced)
        return *m_forced == AppearanceLook::dark;
    return m_system && m_system->prefersDark();
}

void WidgetApplicationAppearance::applyPalette()
{
    const AppearanceLook look = effectiveLookIsDark() ? AppearanceLook::dark : AppearanceLook::light;
    if (m_applied == look)
        return;
    m_applied = look;
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        QApplication::setPalette(Palette::qtPalette(look));
    Q_EMIT effectiveLookChanged();
}

} // namespace kavel
