#pragma once

#include "settings/LoginItemSwitch.h"

namespace kavel {

class LaunchAtLoginController;

// The Settings window's login-item switch over the application's autostart entry. An autostart
// entry never waits for an approval, so the switch only knows on and off.
class LaunchAtLoginSwitch final : public LoginItemSwitch {
    Q_OBJECT
public:
    explicit LaunchAtLoginSwitch(LaunchAtLoginController& controller, QObject* parent = nullptr);

    bool isEnabled() const override;
    std::optional<QString> errorMessage() const override;
    std::optional<Program> program() const override;
    void setEnabled(bool enabled) override;
    void refresh() override;

private:
    LaunchAtLoginController& m_controller;
};

} // namespace kavel
