#include "calendar/meetings/MeetingSound.h"

#include <QApplication>
#include <QLibrary>

#include <canberra.h>

#include <optional>

namespace kavel {

namespace {

// The desktop's sound library, opened at the first sound rather than linked: most starts play none.
struct Canberra {
    decltype(&ca_context_create) create = nullptr;
    decltype(&ca_context_change_props) changeProps = nullptr;
    decltype(&ca_context_open) open = nullptr;
    decltype(&ca_context_play) play = nullptr;
    decltype(&ca_context_destroy) destroy = nullptr;

    static const Canberra* shared()
    {
        static const std::optional<Canberra> library = []() -> std::optional<Canberra> {
            // Its destruction at exit leaves the library loaded, as the context needs it to the end.
            static QLibrary file(QStringLiteral("canberra"), 0);
            if (!file.load())
                return std::nullopt;
            Canberra c;
            c.create = reinterpret_cast<decltype(c.create)>(file.resolve("ca_context_create"));
            c.changeProps = reinterpret_cast<decltype(c.changeProps)>(file.resolve("ca_context_change_props"));
            c.open = reinterpret_cast<decltype(c.open)>(file.resolve("ca_context_open"));
            c.play = reinterpret_cast<decltype(c.play)>(file.resolve("ca_context_play"));
            c.destroy = reinterpret_cast<decltype(c.destroy)>(file.resolve("ca_context_destroy"));
            if (!c.create || !c.changeProps || !c.open || !c.play || !c.destroy)
                return std::nullopt;
            return c;
        }();
        return library ? &*library : nullptr;
    }
};

// One context for the process: opening it connects to the sound server.
ca_context* context()
{
    static ca_context* shared = [] {
        const Canberra* library = Canberra::shared();
        ca_context* c = nullptr;
        if (!library || library->create(&c) != CA_SUCCESS)
            return static_cast<ca_context*>(nullptr);
        library->changeProps(c, CA_PROP_APPLICATION_NAME, "KavelWorklog", CA_PROP_APPLICATION_ID, "kavelworklog",
                             nullptr);
        if (library->open(c) != CA_SUCCESS) {
            library->destroy(c);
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
    return c && Canberra::shared()->play(c, 0, CA_PROP_EVENT_ID, eventId, nullptr) == CA_SUCCESS;
}

void playMeetingSound()
{
    if (!playDesktopSound("message-new-instant"))
        QApplication::beep();
}

} // namespace kavel
