#pragma once

#include "companion/window/CompanionSection.h"

namespace kavel {

class CompanionController;

// The switch between the day before now, the selected session and what comes later.
class CompanionAreaSwitch final : public CompanionSection {
    Q_OBJECT
public:
    CompanionAreaSwitch(CompanionController& controller, QWidget* parent = nullptr);

protected:
    QString inputs() const override;
    bool build(QWidget& content) override;

private:
    CompanionController& m_controller;
};

} // namespace kavel
