// Kavely on the desktop: shown and removed with the user's setting, kept on a screen, and
// standing where the user last put it.
#include "companion/controller/CompanionController.h"

#include "companion/desktop/KavelyDesktopWindow.h"
#include "companion/model/KavelyDesktopGeometry.h"
#include "foundation/l10n/Defaults.h"
#include "store/WorklogStore.h"

#include <QGuiApplication>
#include <QScreen>

namespace kavel {

namespace {

// The screens' available areas, the primary first.
QList<QRectF> screenAreas()
{
    QList<QRectF> areas;
    QScreen* primary = QGuiApplication::primaryScreen();
    if (primary)
        areas.append(primary->availableGeometry());
    for (QScreen* screen : QGuiApplication::screens())
        if (screen != primary)
            areas.append(screen->availableGeometry());
    return areas;
}

QRectF frameOf(const QWidget& window)
{
    return QRectF(window.pos(), window.size());
}

} // namespace

KavelyDesktopWindow* CompanionController::desktopFigure() const
{
    return m_desktopPanel.get();
}

void CompanionController::restoreDesktop()
{
    if (!(m_enabled && m_desktopEnabled)) {
        if (m_desktopPanel) {
            // Its own menu may be what switched it off: it goes once that has returned.
            m_desktopPanel->hide();
            m_desktopPanel.release()->deleteLater();
        }
        return;
    }
    if (m_desktopPanel)
        return;
    const QScreen* primary = QGuiApplication::primaryScreen();
    const QRectF available = primary ? QRectF(primary->availableGeometry()) : QRectF(0, 0, 1000, 700);
    const std::optional<QString> stored = m_defaults ? m_defaults->stringValue(desktopPositionKey) : std::nullopt;
    const QPointF origin = stored ? KavelyDesktopGeometry::positionFromText(*stored)
                                  : KavelyDesktopGeometry::defaultOrigin(available);
    const QRectF frame = KavelyDesktopGeometry::visibleFrame(
        QRectF(origin, QSizeF(KavelyDesktopGeometry::figureWidth, KavelyDesktopGeometry::figureHeight)),
        screenAreas());

    KavelyDesktopHandle::Actions actions;
    actions.open = [this] {
        if (m_store.openCompanion)
            m_store.openCompanion();
    };
    actions.moved = [this] { rememberDesktopPosition(); };
    actions.disable = [this] { setDesktopEnabled(false); };
    m_desktopPanel = std::make_unique<KavelyDesktopWindow>(*this, std::move(actions), reduceMotion);
    m_desktopPanel->move(frame.topLeft().toPoint());
    m_desktopPanel->present();
}

void CompanionController::rememberDesktopPosition()
{
    if (!m_desktopPanel)
        return;
    const QRectF frame = KavelyDesktopGeometry::visibleFrame(frameOf(*m_desktopPanel), screenAreas());
    m_desktopPanel->move(frame.topLeft().toPoint());
    m_desktopPanel->update();
    if (m_defaults)
        m_defaults->setString(desktopPositionKey, KavelyDesktopGeometry::positionText(frame.topLeft()));
}

void CompanionController::keepDesktopOnScreen()
{
    if (!m_desktopPanel)
        return;
    const QRectF frame = frameOf(*m_desktopPanel);
    const QRectF target = KavelyDesktopGeometry::visibleFrame(frame, screenAreas());
    if (target != frame) {
        m_desktopPanel->move(target.topLeft().toPoint());
        m_desktopPanel->update();
    }
    m_desktopPanel->checkCompositing();
}

} // namespace kavel
