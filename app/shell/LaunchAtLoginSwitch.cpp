/*
 * Forwards the login-item switch to a LaunchAtLoginController, which must outlive it, and keeps no
 * copy of the state; results come back through the controller's signals.
 */
#include "shell/LaunchAtLoginSwitch.h"

#include "shell/LaunchAtLoginController.h"

namespace kavel {

LaunchAtLoginSwitch::LaunchAtLoginSwitch(LaunchAtLoginController& controller, QObject* parent)
    : LoginItemSwitch(parent), m_controller(controller)
{
    // One setEnabled may emit changed several times: entryProgramChanged comes before the status
    // is updated, so isEnabled can still give the old answer then.
    connect(&m_controller, &LaunchAtLoginController::statusChanged, this, &LoginItemSwitch::changed);
    connect(&m_controller, &LaunchAtLoginController::errorMessageChanged, this, &LoginItemSwitch::changed);
    connect(&m_controller, &LaunchAtLoginController::entryProgramChanged, this, &LoginItemSwitch::changed);
}

bool LaunchAtLoginSwitch::isEnabled() const
{
    return m_controller.status() == LaunchAtLoginController::Status::enabled;
}

std::optional<QString> LaunchAtLoginSwitch::errorMessage() const
{
    return m_controller.errorMessage();
}

std::optional<LoginItemSwitch::Program> LaunchAtLoginSwitch::program() const
{
    if (!m_controller.entryProgram())
        return std::nullopt;
    // A stale entry still gives its program, while isEnabled is false.
    return Program{*m_controller.entryProgram(), m_controller.entryStale()};
}

void LaunchAtLoginSwitch::setEnabled(bool enabled)
{
    m_controller.setEnabled(enabled);
}

void LaunchAtLoginSwitch::refresh()
{
    m_controller.refreshStatus();
}

} // namespace kavel
