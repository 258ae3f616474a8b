#pragma once

#include "companion/window/CompanionSection.h"

#include <functional>

class QProgressBar;

namespace kavel {

class CompanionController;

// The dictation's phase with a way to cancel it and, while it records, the microphone's level and
// name; its failure, a transcript it kept and the way to set it up. Hidden when there is nothing
// to show.
class CompanionSpeechStatus final : public CompanionSection {
    Q_OBJECT
public:
    CompanionSpeechStatus(CompanionController& controller, std::function<void()> openSettings, QWidget* parent = nullptr);

protected:
    QString inputs() const override;
    bool build(QWidget& content) override;
    // The level moves in the bar that is there.
    void follow() override;

private:
    // The model still has to be set up for a dictation that is switched on and rests.
    bool offersSetup() const;

    CompanionController& m_controller;
    std::function<void()> m_openSettings;
    QProgressBar* m_level = nullptr;
};

} // namespace kavel
