#pragma once

// A controller over a real store on fakes (Berlin, `today`), a real agenda reading events the
// test sets, a clock and an uptime the test moves, a dictation whose state it sets, and stand-ins
// for its windows.
#include "companion/controller/CompanionController.h"

#include "calendar/meetings/MeetingAgendaService.h"
#include "calendar/model/CalendarService.h"
#include "companion/controller/CompanionDictation.h"
#include "companion/model/CompanionTestSupport.h"
#include "companion/support/CompanionFakes.h"
#include "store/StoreTestSupport.h"
#include "store/WorklogStoreCompanion.h"
#include "support/TestEvents.h"

#include <QStringList>

namespace kavel::test {

class FakeDictation final : public CompanionDictation {
public:
    Phase phase() const override { return current; }
    QString phaseLabel() const override { return {}; }
    double inputLevel() const override { return 0; }
    QString recordingSource() const override { return {}; }
    std::optional<QString> error() const override { return failure; }
    std::optional<QString> recoveredText() const override { return std::nullopt; }
    bool enabled() const override { return true; }
    bool modelReady() const override { return true; }
    std::optional<QString> activeTarget() const override { return target; }
    void finish() override { ++finishes; }
    void cancel() override { ++cancels; }
    void toggle(const QString& editorIdentifier) override { toggles << editorIdentifier; }
    // Back to a dictation that rests and was never asked anything (a QObject cannot be assigned).
    void reset()
    {
        current = Phase::idle;
        failure.reset();
        target.reset();
        finishes = cancels = 0;
        toggles.clear();
    }

    Phase current = Phase::idle;
    std::optional<QString> failure;
    std::optional<QString> target;
    int finishes = 0;
    int cancels = 0;
    QStringList toggles;
};

struct ControllerFixture : ::testing::Test {
    StoreFixture f;
    std::unique_ptr<WorklogStore> store = f.make();
    std::shared_ptr<CalendarService> connection = std::make_shared<CalendarService>(nullptr, nullptr, false);
    std::optional<std::vector<CalendarEventSnapshot>> events = std::vector<CalendarEventSnapshot>{};
    Date clock = at(today, 10);
    double uptime = 5000;
    MemoryDefaults defaults;
    FakeDictation dictation;
    FakeCompanionPresenter windows;
    std::unique_ptr<MeetingAgendaService> agenda;
    std::unique_ptr<CompanionController> controller;

    ControllerFixture()
    {
        connection->setAccessState(CalendarAccessState::fullAccess);
        connection->setSelectedCalendarIdentifier(QStringLiteral("work"));
        MeetingAgendaEnvironment environment;
        environment.clock = [this] { return clock; };
        environment.currentCalendar = [] { return Calendar(berlin); };
        environment.readEvents = [this](Date) { return events; };
        agenda = std::make_unique<MeetingAgendaService>(connection, nullptr, environment);
    }

    CompanionController& make(bool enabled = true, bool ticking = false, Defaults* settings = nullptr,
                              SystemEvents* systemEvents = nullptr)
    {
        controller = std::make_unique<CompanionController>(
            *store, *agenda, settings, [this] { return clock; }, [this] { return uptime; }, ticking, enabled,
            &dictation, systemEvents);
        controller->presenter = &windows;
        return *controller;
    }
    // Today's agenda becomes these events.
    void agendaOf(std::vector<CalendarEventSnapshot> list)
    {
        events = std::move(list);
        agenda->refresh(false, true);
    }
    // The wall clock moves `wall` seconds and the uptime `up`, then the heartbeat beats.
    void beat(double wall, double up)
    {
        clock = clock.addingSeconds(wall);
        uptime += up;
        controller->tick();
    }
    void beat(double seconds) { beat(seconds, seconds); }
    // The heartbeat as the timer runs it, once a second for that long.
    void runFor(int seconds)
    {
        for (int i = 0; i < seconds; ++i)
            beat(1);
    }
    // Both clocks move to `when` together, the wall clock exactly.
    void beatAt(Date when)
    {
        uptime += when.secondsSince(clock);
        clock = when;
        controller->tick();
    }
    // A new store on a new persistence, and no controller yet.
    void freshStore()
    {
        controller.reset();
        f.persistence = std::make_shared<FakePersistence>();
        store = f.make();
    }
    const std::vector<CompanionSession>& sessions() const { return storeCompanion(*store).companionJournal().sessions; }
    std::size_t saves() const { return f.persistence->saved.size(); }
    // A draft with a title, started now through the controller.
    const CompanionSession& startSession(const QString& title = QStringLiteral("Konzept"))
    {
        controller->newDraft(title, QString());
        controller->startOrPause();
        return *controller->active();
    }
};

} // namespace kavel::test
