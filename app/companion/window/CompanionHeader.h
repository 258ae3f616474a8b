#pragma once

#include "companion/window/CompanionSection.h"

#include <functional>

namespace kavel {

class CompanionController;

// The window's top line in every state: the figure's mark, the title, the pin and compact buttons
// and the companion's settings menu.
class CompanionHeader final : public CompanionSection {
    Q_OBJECT
public:
    CompanionHeader(CompanionController& controller, std::function<void()> openSettings, QWidget* parent = nullptr);

protected:
    QString inputs() const override;
    bool build(QWidget& content) override;

private:
    CompanionController& m_controller;
    std::function<void()> m_openSettings;
};

} // namespace kavel
