/*
 * Wires a real worklog store, meeting agenda and launch-aware label together in Berlin time, so
 * that a test sets inputs and reads the label's text. The environment given to the agenda captures
 * `this` and reads `clock` and `events` whenever it is asked, so assigning either member changes
 * what a later refresh sees. Tests fill the store with `setBlocks`, replace `events` if they need
 * meetings, then call `beat`, which refreshes before it reads the label.
 */
#pragma once

// A store and an agenda over fakes for the menu bar's tests: the agenda's clock and events are
// the fixture's, and `beat` moves the agenda's `now` as a heartbeat would.
#include "calendar/meetings/MeetingAgendaService.h"
#include "calendar/model/CalendarService.h"
#include "foundation/l10n/AppLocalization.h"
#include "foundation/l10n/Defaults.h"
#include "menubar/LaunchAwareMenuLabel.h"
#include "store/WorklogStore.h"
#include "store/WorklogInitialContent.h"
#include "store/WorklogStoreSchedules.h"
#include "support/TestBlocks.h"
#include "support/TestEvents.h"
#include "support/TestSupport.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace kavel::test::menubar {

inline const QTimeZone berlin(QByteArrayLiteral("Europe/Berlin"));
inline const QDate wednesday(2026, 3, 4);
inline const QDate saturday(2026, 3, 7);

inline Date at(int hour, int minute = 0, int second = 0, QDate day = wednesday)
{
    return Date::fromDateTime(QDateTime(day, QTime(hour, minute, second), berlin));
}

using test::block;

using test::meeting;

struct LabelFixture : ::testing::Test {
    ScopedLanguage french{AppLanguage::fr};
    MemoryDefaults defaults;
    std::shared_ptr<CalendarService> calendars = std::make_shared<CalendarService>(nullptr, nullptr, false);
    Date clock = at(11, 5);
    // Starts as an engaged but empty list, which is a different value from nullopt; a test can
    // assign either.
    std::optional<std::vector<CalendarEventSnapshot>> events = std::vector<CalendarEventSnapshot>{};
    std::unique_ptr<WorklogStore> store;
    std::unique_ptr<MeetingAgendaService> meetings;
    // Declared after `store` and `meetings` so that it is destroyed before them: it is built from
    // `*store` and `*meetings`.
    std::unique_ptr<LaunchAwareMenuLabel> label;

    LabelFixture()
    {
        calendars->setAccessState(CalendarAccessState::fullAccess);
        calendars->setSelectedCalendarIdentifier(QStringLiteral("work"));
        store = std::make_unique<WorklogStore>(clock, Calendar(berlin), calendars, nullptr,
                                               WorklogInitialContent::empty, false, false, nullptr, nullptr);
        // Minutes from midnight: 480 is 8:00 and 1020 is 17:00, a core window of 540 minutes.
        storeSchedules(*store).setCoreStartMinute(480);
        storeSchedules(*store).setCoreEndMinute(1020);
        MeetingAgendaEnvironment environment;
        environment.clock = [this] { return clock; };
        environment.currentCalendar = [] { return Calendar(berlin); };
        environment.readEvents = [this](Date) { return events; };
        meetings = std::make_unique<MeetingAgendaService>(calendars, &defaults, environment);
        meetings->setShowsDailyFacts(false);
        label = std::make_unique<LaunchAwareMenuLabel>(*store, *meetings, calendars, [] { return Calendar(berlin); });
    }

    void setBlocks(std::vector<TimeBlock> blocks, QDate day = wednesday)
    {
        store->setDays({{Calendar(berlin).startOfDay(day), std::move(blocks)}});
    }

    // One heartbeat: the agenda's `now` moves to the clock.
    const QString& beat(Date when)
    {
        // The clock has to move before the refresh, because the agenda gets its time through the
        // lambda over `clock`.
        clock = when;
        meetings->refresh(false, true);
        return label->text();
    }

    // The first instant of a rotation tick: seconds since 2001 divisible by the period.
    static Date tickStart(std::int64_t tick, std::int64_t period)
    {
        // Tick 3 of a period of 10 gives 30 seconds after the reference date. The product is
        // formed in integers, so rounding can only enter with the conversion to double.
        return Date{static_cast<double>(tick * period)};
    }
};

} // namespace kavel::test::menubar
