#pragma once

#include "companion/window/CompanionSection.h"

class QLabel;

namespace kavel {

class CompanionController;

// The bar that leads back to the active session while another one is shown, with its running time.
class CompanionReturnBar final : public CompanionSection {
    Q_OBJECT
public:
    CompanionReturnBar(CompanionController& controller, QWidget* parent = nullptr);

protected:
    QString inputs() const override;
    bool build(QWidget& content) override;
    void follow() override;

private:
    CompanionController& m_controller;
    QLabel* m_time = nullptr;
};

} // namespace kavel
