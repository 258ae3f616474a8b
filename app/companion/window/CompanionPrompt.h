#pragma once

#include "companion/window/CompanionSection.h"

#include <functional>

namespace kavel {

class CompanionCharacterView;
class CompanionController;

// The figure's prompt: the figure, the current cue's headline and explanation and, for a
// question, the buttons that answer it.
class CompanionPrompt final : public CompanionSection {
    Q_OBJECT
public:
    CompanionPrompt(CompanionController& controller, std::function<bool()> reduceMotion, QWidget* parent = nullptr);

protected:
    QString inputs() const override;
    bool build(QWidget& content) override;
    // The figure follows the voice and holds still while the user types.
    void follow() override;

private:
    CompanionController& m_controller;
    std::function<bool()> m_reduceMotion;
    CompanionCharacterView* m_figure = nullptr;
    bool m_still = false;
};

} // namespace kavel
