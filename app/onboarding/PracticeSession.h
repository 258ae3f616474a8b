#pragma once

#include "ui/appearance/AppearanceLook.h"

namespace kavel {

class OnboardingState;
class WorklogStore;

// The practice of the guided introduction runs on a store of its own that lives only in memory.

// Builds the practice store from the real one and installs it in `state`, replacing a running
// one: an empty log with no templates, the real store's core hours and working weekdays from
// today on, and a calendar service that never reads or writes the user's calendar settings.
// `shownLook` is the look the application shows at this moment; the practice keeps showing it
// until the user picks another.
void startPractice(OnboardingState& state, const WorklogStore& from, AppearanceLook shownLook);

// Drops the practice store with everything made in it and completes the introduction. Only a
// finished tour starts over at its first station next time; one left early resumes where it was.
void leave(OnboardingState& state, bool finished);

} // namespace kavel
