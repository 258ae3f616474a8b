#pragma once

namespace kavel {

// The desktop's event sound "message-new-instant" through libcanberra; false when it could not
// be played (no sound server, no such sound in the theme).
bool playDesktopSound(const char* eventId);
// The meeting-start sound, else the system beep.
void playMeetingSound();

} // namespace kavel
