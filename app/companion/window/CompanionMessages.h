#pragma once

#include "companion/window/CompanionSection.h"

namespace kavel {

class CompanionController;

// The error line (the controller's, else the store's saving error) and the feedback line.
class CompanionMessages final : public CompanionSection {
    Q_OBJECT
public:
    CompanionMessages(CompanionController& controller, QWidget* parent = nullptr);

protected:
    QString inputs() const override;
    bool build(QWidget& content) override;

private:
    CompanionController& m_controller;
};

} // namespace kavel
