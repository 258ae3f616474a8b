#pragma once

#include "onboarding/GuidedMeetingPreviewModel.h"
#include "onboarding/OnboardingDictation.h"
#include "settings/SettingsServices.h"

#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace kavel {

class AppAppearance;
class WorklogStore;

// What the onboarding window takes from the application besides its store. Empty members mean
// none: no practice content at the activity station, no window tied to the stores.
struct OnboardingViewServices {
    // The ordinary window content on the practice store for the activity station, registering
    // no window of its own.
    std::function<QWidget*(WorklogStore& practice, QWidget* parent)> practiceContent;
    // Ties the window to the practice store while one runs (null: to the real store again), with
    // the window's title.
    std::function<void(const std::shared_ptr<WorklogStore>& practice, const QString& title)> windowSession;
    // The calendar connection of the setup station.
    SettingsServices settings;
    // The example world of the meeting station.
    GuidedMeetingEnvironment meetingPreview;
    // The application's appearance; null: the shared one.
    AppAppearance* appearance = nullptr;
    // The dictation shortcuts' side of the practice.
    OnboardingDictation dictation;
};

} // namespace kavel
