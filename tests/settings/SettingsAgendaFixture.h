#pragma once

// The Settings fixture with a real meeting agenda service (in-memory defaults, no events, a
// notification server that answers when told), for the panes that only show with one.
#include "SettingsFixture.h"

#include "calendar/meetings/MeetingAgendaService.h"
#include "calendar/model/CalendarService.h"
#include "calendar/support/NotificationFakes.h"

#include <memory>

namespace kavel::test {

class SettingsAgendaFixture : public SettingsFixture {
protected:
    MemoryDefaults agendaDefaults;
    FakeNotificationCenter notifications;
    std::unique_ptr<MeetingAgendaService> meetings;

    MeetingAgendaService& agenda()
    {
        if (!meetings) {
            MeetingAgendaEnvironment environment;
            environment.clock = [this] { return fixture.clock; };
            environment.currentCalendar = [] { return Calendar(berlin); };
            environment.readEvents = [](Date) { return std::vector<CalendarEventSnapshot>{}; };
            environment.notifications = &notifications;
            meetings = std::make_unique<MeetingAgendaService>(
                std::make_shared<CalendarService>(nullptr, nullptr, false), &agendaDefaults, environment);
        }
        return *meetings;
    }
    void TearDown() override
    {
        view.reset();
        meetings.reset();
    }

    // The Settings view with the agenda's panes, at that pane.
    SettingsView& openWithAgenda(std::optional<SettingsPane> pane = std::nullopt)
    {
        SettingsServices s = services();
        s.meetings = &agenda();
        return open(pane, s, true);
    }
};

} // namespace kavel::test
