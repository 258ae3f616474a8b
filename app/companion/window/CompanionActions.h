#pragma once

#include "companion/window/CompanionSection.h"

namespace kavel {

class CompanionController;

// The row of the session's actions: start or pause, or book and discard a session in review;
// stop while one is active; switch to another task.
class CompanionActions final : public CompanionSection {
    Q_OBJECT
public:
    CompanionActions(CompanionController& controller, QWidget* parent = nullptr);

protected:
    QString inputs() const override;
    bool build(QWidget& content) override;

private:
    CompanionController& m_controller;
};

} // namespace kavel
