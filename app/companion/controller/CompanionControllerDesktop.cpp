// Kavely on the desktop: shown and removed with the user's setting, kept on a screen, and
// standing where the user last put it.
#include "companion/controller/CompanionController.h"

#include "companion/controller/CompanionPresenting.h"
#include "companion/model/KavelyDesktopGeometry.h"
#include "foundation/l10n/Defaults.h"
#include "store/WorklogStoreCompanion.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace kavel {

namespace {

// The screens' available areas, the primary first.
QList<QRectF> screenAreas()
{
    // The loop skips the primary screen, so its area is listed once. Without any screen the list
    // stays empty.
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
    // pos() is the position that move() sets, so a frame corrected from this one can be handed
    // back to move().
    return QRectF(window.pos(), window.size());
}

} // namespace

QWidget* CompanionController::desktopFigure() const
{
    return m_desktopPanel ? &m_desktopPanel->widget() : nullptr;
}

void CompanionController::restoreDesktop()
{
    if (!(m_enabled && m_desktopEnabled)) {
        if (m_desktopPanel) {
            // Its own menu may be what switched it off: it goes once that has returned.
            QWidget& window = m_desktopPanel->widget();
            window.hide();
            // release() empties the pointer without destroying anything; deleteLater() then
            // deletes the window from the event loop. The reference was taken before, as the
            // pointer no longer leads to it.
            m_desktopPanel.release();
            window.deleteLater();
        }
        return;
    }
    // An existing figure is left alone, so repeated calls do not create a second one.
    if (m_desktopPanel || !presenter)
        return;
    const QScreen* primary = QGuiApplication::primaryScreen();
    const QRectF available = primary ? QRectF(primary->availableGeometry()) : QRectF(0, 0, 1000, 700);
    const std::optional<QString> stored = m_defaults ? m_defaults->stringValue(desktopPositionKey) : std::nullopt;
    const QPointF origin = stored ? KavelyDesktopGeometry::positionFromText(*stored)
                                  : KavelyDesktopGeometry::defaultOrigin(available);
    // A stored position may lie on a screen that is no longer connected, so it is fitted to the
    // present screens first.
    const QRectF frame = KavelyDesktopGeometry::visibleFrame(
        QRectF(origin, QSizeF(KavelyDesktopGeometry::figureWidth, KavelyDesktopGeometry::figureHeight)),
        screenAreas());

    CompanionFigureActions actions;
    actions.open = [this] {
        // openCompanion() returns a callable that may be empty: the first call tests it, the
        // second fetches it and runs it.
        if (storeCompanion(m_store).openCompanion())
            storeCompanion(m_store).openCompanion()();
    };
    actions.moved = [this] { rememberDesktopPosition(); };
    actions.disable = [this] { setDesktopEnabled(false); };
    m_desktopPanel = presenter->makeDesktopFigure(*this, std::move(actions));
    if (!m_desktopPanel)
        return;
    // Moved before it is presented, so the figure does not first appear somewhere else.
    m_desktopPanel->widget().move(frame.topLeft().toPoint());
    m_desktopPanel->present();
}

void CompanionController::rememberDesktopPosition()
{
    if (!m_desktopPanel)
        return;
    QWidget& window = m_desktopPanel->widget();
    const QRectF frame = KavelyDesktopGeometry::visibleFrame(frameOf(window), screenAreas());
    window.move(frame.topLeft().toPoint());
    window.update();
    // The corrected position is stored, not the raw one, so the saved text matches where the
    // window was just moved.
    if (m_defaults)
        m_defaults->setString(desktopPositionKey, KavelyDesktopGeometry::positionText(frame.topLeft()));
}

void CompanionController::keepDesktopOnScreen()
{
    if (!m_desktopPanel)
        return;
    QWidget& window = m_desktopPanel->widget();
    const QRectF frame = frameOf(window);
    const QRectF target = KavelyDesktopGeometry::visibleFrame(frame, screenAreas());
    // This runs on every enabled tick, so the window is touched only when its place has to change.
    // The new place is not stored: the position the user chose stays in the defaults for the next
    // restoreDesktop().
    if (target != frame) {
        window.move(target.topLeft().toPoint());
        window.update();
    }
    m_desktopPanel->checkCompositing();
}

} // namespace kavel
