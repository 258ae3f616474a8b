#pragma once

#include "onboarding/GuidedMeetingPreviewModel.h"

#include <QWidget>

namespace kavel {

class MenuBarContent;
class OnboardingState;

// The example world of `state`, made on first use and kept in it, so that the meeting station
// and the tray's panel show one and the same.
GuidedMeetingPreviewModel& meetingPreview(OnboardingState& state, const GuidedMeetingEnvironment& environment);

// The tray's real panel content over the example world, with nothing leaving it.
MenuBarContent* previewMenu(GuidedMeetingPreviewModel& model, QWidget* parent);

// The meeting station: what the tray's panel shows, filled with the example world.
class GuidedMeetingDemo final : public QWidget {
    Q_OBJECT
public:
    GuidedMeetingDemo(OnboardingState& state, const GuidedMeetingEnvironment& environment, QWidget* parent = nullptr);
};

// What the tray's panel shows while the introduction is presented: the same example agenda as
// the meeting station, in the practice's look.
class PracticeMeetingMenu final : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize fixedSize{500, 620};

    PracticeMeetingMenu(OnboardingState& state, const GuidedMeetingEnvironment& environment, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace kavel
