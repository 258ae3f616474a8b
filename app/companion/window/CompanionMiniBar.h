#pragma once

#include "companion/window/CompanionSection.h"

class QLabel;

namespace kavel {

class CompanionController;

// The compact bar that stands for the whole window while it is small: the work shown (the active
// session, else the selected one), its running time and the dictate, start or pause and stop buttons.
class CompanionMiniBar final : public CompanionSection {
    Q_OBJECT
public:
    CompanionMiniBar(CompanionController& controller, QWidget* parent = nullptr);

protected:
    QString inputs() const override;
    bool build(QWidget& content) override;
    void follow() override;

private:
    CompanionController& m_controller;
    QLabel* m_time = nullptr;
};

} // namespace kavel
