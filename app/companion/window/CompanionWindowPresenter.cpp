/*
 * Makes the companion's panel and desktop figure from one kept set of services, whose missing
 * alerts the constructor fills in before either factory method can run.
 */
#include "companion/window/CompanionWindowPresenter.h"

#include "companion/desktop/KavelyDesktopWindow.h"
#include "companion/window/CompanionAlerts.h"
#include "companion/window/CompanionWindow.h"

namespace kavel {

CompanionWindowPresenter::CompanionWindowPresenter(CompanionView::Services services) : m_services(std::move(services))
{
    // The questions' boxes keep nothing: one set serves every window, however long it lives.
    static MessageBoxCompanionAlerts alerts;
    // A caller's own alerts take precedence.
    if (!m_services.alerts)
        m_services.alerts = &alerts;
}

QWidget* CompanionWindowPresenter::makePanel(CompanionController& controller)
{
    // The services are copied, so further panels get the same set; the panel has no parent, which
    // leaves deleting it to the caller.
    return new CompanionWindow(controller, m_services);
}

std::unique_ptr<CompanionDesktopFigure> CompanionWindowPresenter::makeDesktopFigure(CompanionController& controller,
                                                                                   CompanionFigureActions actions)
{
    return std::make_unique<KavelyDesktopWindow>(
        controller, KavelyDesktopHandle::Actions{std::move(actions.open), std::move(actions.moved),
                                                 std::move(actions.disable)},
        m_services.reduceMotion);
}

} // namespace kavel
