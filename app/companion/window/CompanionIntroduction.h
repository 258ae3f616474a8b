#pragma once

#include "companion/window/CompanionSection.h"

namespace kavel {

class CompanionController;

// The card that introduces the companion until the user is under way.
class CompanionIntroduction final : public CompanionSection {
    Q_OBJECT
public:
    CompanionIntroduction(CompanionController& controller, QWidget* parent = nullptr);

protected:
    QString inputs() const override;
    bool build(QWidget& content) override;

private:
    CompanionController& m_controller;
};

} // namespace kavel
