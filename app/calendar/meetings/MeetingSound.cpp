#include "calendar/meetings/MeetingSound.h"

#include <QApplication>

#include <canberra.h>

namespace kavel {

namespace {

// One context for the process: opening it connects to the sound server.
ca_context* context()
{
    static ca_context* shared = [] {
        ca_context* c = nullptr;
        if (ca_context_create(&c) != CA_SUCCESS)
            return static_cast<ca_context*>(nullptr);
        ca_context_change_props(c, CA_PROP_APPLICATION_NAME, "KavelWorklog", CA_PROP_APPLICATION_ID,
                                "kavelworklog", nullptr);
        if (ca_context_open(c) != CA_SUCCESS) {
            ca_context_destroy(c);
            return static_cast<ca_context*>(nullptr);
        }
        return c;
    }();
    return shared;
}

} // namespace

bool playDesktopSound(const char* eventId)
{
    ca_context* c = context();
    return c && ca_context_play(c, 0, CA_PROP_EVENT_ID, eventId, nullptr) == CA_SUCCESS;
}

void playMeetingSound()
{
    if (!playDesktopSound("message-new-instant"))
        QApplication::beep();
}

} // namespace kavel
